#include "InspectFolder.h"

#include <cstdio>

CString SkipReason(const CORB600ScanEntry& entry)
{
    CString s;
    switch (entry.outcome) {
    case ORB600ScanOutcome::OpenFailed:
        return "cannot be opened";
    case ORB600ScanOutcome::ReadFailed:
        return "cannot be read";
    case ORB600ScanOutcome::TooBig:
        return "too big (over 1 GiB)";
    case ORB600ScanOutcome::NoMemory:
        return "not enough memory";
    case ORB600ScanOutcome::ParseError:
        // The nesting limit has its own flag and wording, used in place of the parser's text. The
        // cast matches %lu, since Format cannot convert its arguments.
        s.Format("parse error: %s (offset %lu)",
                 entry.bNestingTooDeep ? "Nesting too deep." : entry.strParseError.GetString(),
                 static_cast<unsigned long>(entry.nErrorOffset));
        return s;
    case ORB600ScanOutcome::NotMeasurement:
        return "not a measurement";
    default:
        return CString();
    }
}

// One line per entry and one tab between fields, whatever a text holds.
// Control characters are never bytes of a multi-byte character.
std::string Escaped(const CString& strText)
{
    std::string out;
    for (char c : strText.str()) {
        // Where char is signed, bytes from 0x80 up are negative and would fail the test against
        // 0x20; as unsigned they pass and are copied unchanged.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7F) {
            out += c;
            continue;
        }
        char buf[8];
        // Byte 0x1B becomes the four characters \x1B; tab, line feed and carriage return take
        // their short forms below instead.
        std::snprintf(buf, sizeof(buf), "\\x%02X", u);
        out += c == '\t' ? "\\t" : c == '\n' ? "\\n" : c == '\r' ? "\\r" : buf;
    }
    return out;
}

CString PathArgument(const char* pszPath)
{
    CString s(pszPath);
#ifndef _WIN32
    // The core speaks Windows paths; the native file system maps them back.
    std::string t = s.str();
    for (char& c : t)
        if (c == '/')
            c = '\\';
    s = t.c_str();
#endif
    return s;
}

namespace {

class CPrintSink : public CORB600ScanSink {
public:
    void OnEntry(const CORB600ScanEntry& entry) override
    {
        if (entry.outcome != ORB600ScanOutcome::Accepted)
            std::printf("skipped\t%s\t%s\n", Escaped(entry.strName).c_str(),
                        Escaped(SkipReason(entry)).c_str());
    }
};

} // namespace

std::unique_ptr<CORB600Folder> ScanFolderArgument(const char* pszFolder)
{
    CPrintSink sink;
    CORB600FolderScan scan(ZrPlatformFileSystem());
    std::unique_ptr<CORB600Folder> folder = scan.ScanFolder(PathArgument(pszFolder), sink);
    if (folder->GetListResult() == ZrListResult::CannotList) {
        std::fprintf(stderr, "orb6inspect: cannot list folder %s\n", pszFolder);
        return nullptr;
    }
    return folder;
}

int FindRecord(const CORB600Folder& folder, const char* pszFileName)
{
    // Of names equal but for letter case (a case-sensitive file system), the last.
    for (int i = folder.GetRecordCount() - 1; i >= 0; --i)
        if (folder.GetRecord(i)->m_strFileName.CompareNoCase(pszFileName) == 0)
            return i;
    return -1;
}
