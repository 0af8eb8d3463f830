#include "tests/support/RecordingUi.h"

int CRecordingUi::MessageBox(const std::string& text, const std::string& caption,
                             MsgButtons buttons, MsgIcon icon) {
    boxes.push_back({text, caption, buttons, icon});
    if (onBox)
        onBox(boxes.back());
    if (!answers.empty()) {
        int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    switch (buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel: return IDYES;
    case MsgButtons::YesNoDefaultNo: return IDNO;
    case MsgButtons::RetryCancel: return IDCANCEL;
    case MsgButtons::AbortRetryIgnore: return IDABORT;
    default: return IDOK;
    }
}

bool CRecordingUi::PumpMessages() {
    ++pumps;
    return onPump ? onPump() : false;
}

bool CRecordingUi::ChooseFile(FileChoice& choice) {
    fileChoices.push_back(choice);
    if (!fileTypes.empty()) {
        choice.filterIndex = fileTypes.front();
        fileTypes.pop_front();
    }
    if (files.empty() || files.front().empty()) {
        if (!files.empty())
            files.pop_front();
        return false;
    }
    choice.fileName = files.front();
    files.pop_front();
    return true;
}

std::vector<std::string> CRecordingUi::Errors() const {
    std::vector<std::string> texts;
    for (const Box& box : boxes)
        if (box.caption == "Error")
            texts.push_back(box.text);
    return texts;
}
