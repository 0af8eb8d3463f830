/*
 * Builds the error boxes for data files that failed, giving the path as the message's text and
 * adding the system's reason in brackets when there is an error code.
 */
#include "platform/DataFileFailure.h"

#include "platform/FileUtil.h"
#include "platform/LinuxStrings.h"
#include "platform/UiServices.h"

namespace {
constexpr uint32_t IDS_CANT_OPEN_FILE = 407;
} // namespace

void ShowDataFileUnopened(const std::string& path, int error) {
    ErrorBoxText(IDS_CANT_OPEN_FILE, path + " (" + FileErrorText(error) + ")");
}

void ShowDataFileUnusable(const std::string& path, int error, uint32_t contentsMessage) {
    if (error != 0)
        ErrorBoxText(IDS_CANT_READ_DATA_FILE, path + " (" + FileErrorText(error) + ")");
    else
        ErrorBoxText(contentsMessage, path);
}
