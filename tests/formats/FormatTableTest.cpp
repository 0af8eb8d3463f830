// The format table: each format is one row, and every place that knows formats answers from
// it; a row that breaks what the settings, the dialogs or the scripts rely on is caught here.

#include "formats/FormatTable.h"

#include "buffer/FileDialogs.h"
#include "buffer/FileParams.h"
#include "buffer/FormatLists.h"
#include "buffer/ObjFile.h"
#include "formats/FormatFactory.h"
#include "formats/FormatRules.h"
#include "platform/ProgrammerFamilies.h"
#include "platform/ShellState.h"
#include "platform/TextUtil.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>

namespace {

bool Offers(std::span<const int> list, int code) { return FormatLists::IndexOf(list, code) >= 0; }

std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

TEST(FormatTable, EveryPlaceAnswersFromTheRowOfAFormat) {
    for (const FormatRow& row : CFormatTable::Rows()) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(CFileParams::GetFormatKey(row.code), row.key);
        if (row.key) {
            EXPECT_EQ(CFileParams::FormatFromKey(row.key), row.code);
        }
        EXPECT_EQ(CFileParams::GetFormatNameId(row.code),
                  row.nameId ? row.nameId : uint32_t{IDS_FORMAT_NAME_UNKNOWN});
        const FormatRow* settings = row.settingsOf ? CFormatTable::Find(row.settingsOf) : &row;
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(CFileParams::GetBuiltinExtension(row.code), settings->extension);
        if (row.extension) {
            EXPECT_EQ(CFileParams::FormatFromListedExtension("a/b" + Upper(row.extension)),
                      row.code);
        }
        EXPECT_EQ(CFormatFactory::HasReader(row.code), row.reader != nullptr);
        EXPECT_EQ(CFormatFactory::HasWriter(row.code), row.writer != nullptr);
        EXPECT_EQ(Offers(FormatLists::DefaultFormats(), row.code), (row.lists & LIST_DEFAULT) != 0);
        EXPECT_EQ(Offers(FormatLists::ObjectFormats(), row.code), (row.lists & LIST_OBJECT) != 0);
        EXPECT_EQ(Offers(FormatLists::SaveFormats(), row.code), (row.lists & LIST_SAVE) != 0);
        EXPECT_EQ(Offers(FormatLists::OtherExtensionFormats(), row.code),
                  (row.lists & LIST_OTHER_EXTENSION) != 0);
        EXPECT_EQ(Offers(FormatLists::NewFileFormats(), row.code),
                  (row.lists & LIST_NEW_FILE) != 0);
        for (const char* word : row.scriptWords)
            if (word) {
                EXPECT_EQ(CFormatTable::FromScriptWord(word), row.code) << word;
            }
        if (row.saveType) {
            // The save dialog offers the format under its type, alone when it is of its own
            // kind.
            const FileDialogs::SaveTypes types = FileDialogs::SaveTypesFor(row.code);
            ASSERT_GE(types.selected, 1);
            EXPECT_EQ(types.formats[static_cast<size_t>(types.selected - 1)],
                      CFormatTable::SettingsCode(row.code));
            EXPECT_EQ(types.formats.size() == 1, row.kind != FormatKind::Data);
            EXPECT_NE(types.filter.find(row.saveType), std::string::npos);
        }
    }
    EXPECT_EQ(CFormatTable::Find(FORMAT_REPORT), nullptr);
    EXPECT_EQ(CFormatTable::Find(FORMAT_DEVICE_MEMORY), nullptr);
}

TEST(FormatTable, WhatAFileHoldsIsReadFromItsRow) {
    for (const FormatRow& row : CFormatTable::Rows()) {
        SCOPED_TRACE(row.code);
        const FormatKind kind = row.kind;
        EXPECT_EQ(CFormatTable::KindOf(row.code), kind);
        EXPECT_EQ(CFormatTable::IsOwnKind(row.code), kind != FormatKind::Data);
        EXPECT_EQ(CFormatTable::IsWholeFile(row.code), kind == FormatKind::FuseMap ||
                                                           kind == FormatKind::Pof ||
                                                           kind == FormatKind::Jam);
        EXPECT_EQ(CFormatTable::TakesDeviceWidth(row.code), row.deviceWidth);
        EXPECT_EQ(CFormatTable::IsWeakSign(row.code), row.weakSign);
        // A data format, whatever its code, holds the device's memory: its buffer takes the
        // device's width and the data window; only the free formats' contents are weak signs.
        if (kind == FormatKind::Data) {
            EXPECT_TRUE(row.deviceWidth);
            EXPECT_EQ(CObjFile::ChooseWindowSize(row.code, true, 16), CObjFile::kDataWindowSize);
        } else {
            EXPECT_FALSE(row.weakSign);
        }
        if (kind == FormatKind::FuseMap) {
            EXPECT_EQ(CObjFile::ChooseWindowSize(row.code, false, 0), CObjFile::kJedecWindowSize);
        }
    }
    // A code without a row is data: the device's memory, the report.
    for (int code : {int{FORMAT_DEVICE_MEMORY}, int{FORMAT_REPORT}, 99}) {
        EXPECT_EQ(CFormatTable::KindOf(code), FormatKind::Data) << code;
        EXPECT_TRUE(CFormatTable::TakesDeviceWidth(code)) << code;
    }
}

TEST(FormatTable, KeysExtensionsAndWordsNameOneFormatEach) {
    std::set<std::string> keys, extensions, words;
    for (const FormatRow& row : CFormatTable::Rows()) {
        SCOPED_TRACE(row.code);
        if (row.key) {
            // The settings keep a key in eight characters, its end included.
            EXPECT_LT(std::strlen(row.key), 8u);
            EXPECT_TRUE(keys.insert(Upper(row.key)).second) << row.key;
        }
        if (row.extension) {
            EXPECT_EQ(row.extension[0], '.');
            EXPECT_TRUE(extensions.insert(Upper(row.extension)).second) << row.extension;
        }
        for (const char* word : row.scriptWords) {
            if (!word)
                continue;
            // Scripts are upper-cased and may spell a word with underscores anywhere.
            EXPECT_EQ(Upper(word), word);
            EXPECT_EQ(std::strchr(word, '_'), nullptr) << word;
            EXPECT_TRUE(words.insert(word).second) << word;
            EXPECT_NE(row.scriptColumns, 0u) << word;
        }
        // Only the script languages take FORMAT words.
        EXPECT_EQ(row.scriptColumns >> kFamilyColumns, 0u);
    }
}

TEST(FormatTable, TheListsOfferOnlyWhatTheyCanTake) {
    for (const FormatRow& row : CFormatTable::Rows()) {
        SCOPED_TRACE(row.code);
        if (row.lists & LIST_OBJECT) {
            // An object format is opened, named, stored under its key and offered for other
            // extensions and new files only as an object format.
            EXPECT_NE(row.key, nullptr);
            EXPECT_NE(row.nameId, 0u);
            EXPECT_NE(row.reader, nullptr);
            EXPECT_NE(row.extension, nullptr);
            EXPECT_TRUE(row.lists & LIST_DEFAULT);
            EXPECT_EQ(row.settingsOf, FORMAT_NONE);
        } else {
            EXPECT_FALSE(row.lists & (LIST_SAVE | LIST_OTHER_EXTENSION | LIST_NEW_FILE));
        }
        if (row.lists & LIST_SAVE) {
            EXPECT_NE(row.writer, nullptr);
            EXPECT_NE(row.saveType, nullptr);
        }
        if (row.lists & LIST_NEW_FILE) {
            EXPECT_TRUE(row.lists & LIST_SAVE);
        }
        if (row.settingsOf != FORMAT_NONE) {
            // A variant keeps its settings under a format that has a key of its own.
            const FormatRow* settings = CFormatTable::Find(row.settingsOf);
            ASSERT_NE(settings, nullptr);
            EXPECT_NE(settings->key, nullptr);
            EXPECT_EQ(settings->settingsOf, FORMAT_NONE);
            EXPECT_EQ(CFormatTable::SettingsCode(row.code), row.settingsOf);
        }
    }
}

} // namespace
