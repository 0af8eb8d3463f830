#pragma once
// What the Vireo, Halcyon and Garnet controllers share of serial numbering: the checks before
// the "Serial Numbering" window and the serial-number operation, the downloads of a number's
// entries into the device, and the label text the operator is shown.

#include "controllers/SerialNumDlg.h"

#include <cstdint>
#include <functional>
#include <string>

class CDeviceTypeDlg;
class CHostProt;
class COperationReport;

class CSerialSteps {
public:
    // Judges one transfer result: 1 to go on (a result other than 0 then ends the number's
    // transfers), 0 to stop.
    using Check = std::function<int(int transferResult)>;

    // The checks of the "Serial Numbering" command (on line or demo, a device type that is not
    // read only), then the window on the model, owned by the controller. 1 when it ran.
    static int OpenWindow(CSerialNumDlg& serial, ISerialNumberOwner& owner,
                          const CDeviceTypeDlg& device);
    // The file's width is the device's; false after message 417.
    static bool WidthMatches(const CSerialNumDlg& serial, const CDeviceTypeDlg& device);
    // Hands the next number to the device the transfers go to and, when it took it, records
    // it for the socket's label. The file holds the number after it before any byte goes out;
    // the number comes back only when none of its bytes went out (the programmer refused its
    // header, or the link failed or the user aborted before them), so one that may have
    // reached a device (a failure or a refusal after its bytes, an abort, a link that failed,
    // a crash) is never handed out again. The event log names the number and its socket
    // before the file records it as used, then what became of it: programmed, given back or
    // not (and why), or used up; a number that could not be taken is logged with why.
    // 0 when the file could not be written (nothing went out), a command failed or the check
    // stopped; result is the last transfer result.
    static int WriteNumber(CHostProt& protocol, COperationReport* report, CSerialNumDlg& serial,
                           int socket, bool shortForm, const Check& check, int& result);
    // "OK", then "Serial No:" and the number, split after 8 characters.
    static std::string LabelText(const std::string& number);
    // The number socket's label in the report, when the socket passed and was given one in
    // this run; false when there was none to show.
    static bool ShowLabel(COperationReport& report, const CSerialNumDlg& serial, int socket,
                          int socketCode);

private:
    // Entry 1 and then the adjust field, each as a download of its bytes to its device
    // address (start, data, end), while every result is 0. 0 when a command failed or the
    // check stopped. sent: the programmer took a header, so bytes of the number went out.
    static int DownloadNumber(CHostProt& protocol, COperationReport* report,
                              const CSerialNumDlg::Taken& number, bool shortForm,
                              const Check& check, int& result, bool& sent);
    static int Download(CHostProt& protocol, COperationReport* report, uint32_t address,
                        const uint8_t* bytes, uint32_t count, bool shortForm, const Check& check,
                        int& result, bool& sent);
};
