#pragma once
// The Intel hex and S-record files of the test corpus (the seeds of the object-file fuzz
// target, without the bytes before each file that choose what the target does), and the ways
// a text file of records is written out by other tools: each line end, and UTF-16 in either
// byte order after its byte-order mark.

#include <string>
#include <vector>

struct CorpusRecordFile {
    std::string name; // the seed's name
    std::string text;
    bool intel; // Intel hex, else S-records
};

// Every Intel hex and S-record seed of the corpus.
std::vector<CorpusRecordFile> CorpusRecordFiles();

struct TextRewriting {
    const char* name;
    // The text with its lines ended this way, in this encoding.
    std::string (*rewrite)(const std::string& text);
};

// LF, CRLF, CR and LF-CR line ends; UTF-16LE and UTF-16BE with their marks (CRLF lines).
const std::vector<TextRewriting>& TextRewritings();
