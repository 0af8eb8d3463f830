#include "view/DocumentList.h"

#include "buffer/ObjDoc.h"
#include "platform/TextUtil.h"

#include <algorithm>

bool IsDataFormat(int readerFormat) {
    return readerFormat != FORMAT_JEDEC && readerFormat != FORMAT_JAM &&
           !(readerFormat >= FORMAT_POF && readerFormat <= FORMAT_POF_17);
}

bool IsDataDocument(CObjDoc& document) {
    return IsDataFormat(document.GetObjFile().GetReaderFormat());
}

std::vector<ListedDocument> DataDocuments(const std::vector<CObjDoc*>& documents) {
    std::vector<ListedDocument> listed;
    for (CObjDoc* document : documents)
        if (document && IsDataDocument(*document))
            listed.push_back({document->GetTitle(), document});
    std::stable_sort(listed.begin(), listed.end(),
                     [](const ListedDocument& a, const ListedDocument& b) {
                         return ToLowerAscii(a.title) < ToLowerAscii(b.title);
                     });
    return listed;
}
