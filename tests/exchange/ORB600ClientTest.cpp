// The messages of the host link in the languages the tool ships, shown by
// the client of this test process.

#include "exchange/ORB600Client.h"
#include "framework/WinApp.h"
#include "res/resource.h"
#include "res/texts_ger.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Box {
    std::string caption;
    std::string text;
    // True when OK is visible and Cancel, Yes and No are not; Visit works this out while the box
    // is still open.
    bool onlyOk;
};

std::string TextOf(HWND hWnd)
{
    char buf[512] = "";
    ::GetWindowTextA(hWnd, buf, sizeof(buf));
    return buf;
}

bool Shown(HWND hBox, int id)
{
    HWND h = ::GetDlgItem(hBox, id);
    return h && ::IsWindowVisible(h);
}

// Notes every message box of one thread and closes it with OK.
class BoxCloser {
public:
    // The thread id is taken in the constructing thread, so the object watches the thread that
    // creates it, not its own worker.
    BoxCloser() : m_tid(::GetCurrentThreadId()), m_thread([this] { Run(); }) {}
    ~BoxCloser()
    {
        // The flag is set before the join, since Run leaves its loop only when it sees it.
        // Destroying a std::thread that is still joinable would end the process.
        m_stop = true;
        m_thread.join();
    }

    std::vector<Box> Take()
    {
        // Swapping under the lock also empties the list, so a later call returns only boxes noted
        // since this one.
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<Box> boxes;
        boxes.swap(m_boxes);
        return boxes;
    }

private:
    static BOOL CALLBACK Visit(HWND hWnd, LPARAM lParam)
    {
        BoxCloser* self = reinterpret_cast<BoxCloser*>(lParam);
        char cls[32] = "";
        ::GetClassNameA(hWnd, cls, sizeof(cls));
        // #32770 is the system's window class for dialogs, message boxes included. The insert
        // comes last in the condition: a dialog met before it is visible is not marked as handled
        // and gets another look on the next pass, while one already noted is skipped.
        if (std::string(cls) == "#32770" && ::IsWindowVisible(hWnd) &&
            self->m_handled.insert(hWnd).second) {
            Box box = {TextOf(hWnd), TextOf(::GetDlgItem(hWnd, 0xFFFF)),
                       Shown(hWnd, IDOK) && !Shown(hWnd, IDCANCEL) && !Shown(hWnd, IDYES) &&
                           !Shown(hWnd, IDNO)};
            {
                // Noted before OK is posted: when the box closes and the watched thread goes on,
                // Take() finds the entry already there.
                std::lock_guard<std::mutex> lock(self->m_mutex);
                self->m_boxes.push_back(box);
            }
            ::PostMessageA(hWnd, WM_COMMAND, IDOK, 0);
        }
        return TRUE;
    }

    void Run()
    {
        while (!m_stop) {
            ::EnumThreadWindows(m_tid, Visit, reinterpret_cast<LPARAM>(this));
            ::Sleep(10);
        }
    }

    DWORD m_tid;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<Box> m_boxes;
    std::set<HWND> m_handled; // only the watching thread touches it
    // Declared last so that the flag, the mutex and the containers exist when the new thread
    // enters Run.
    std::thread m_thread;
};

struct Language {
    const char* library;
    const char* general;      // string 550
    const char* texts[13];    // strings 551 to 563
    const char* noConnection; // string 207
};

const Language kEnglish = {
    "QAXORB600.exe",
    "WARNING! Main application error: %1.",
    {"Cannot open exchange file", "Cannot map exchange file", "Invalid exchange file version",
     "Empty channel string", "Unknown channel ID", "Bad channel data", "No time data",
     "Measurement lost", "WParam error", "Measurement stream error", "Measurement storage error",
     "Unknown error", "No spectra error"},
    "WARNING! Connection with the main application is not possible.",
};

const Language kGerman = {
    "QAXORB600_GER.DLL",
    TXT_HOST_ERROR,
    {TXT_HOST_ERROR_OPEN, TXT_HOST_ERROR_MAP, TXT_HOST_ERROR_VERSION, TXT_HOST_ERROR_EMPTY_CHAN,
     TXT_HOST_ERROR_UNKNOWN_CHAN, TXT_HOST_ERROR_CHAN_DATA, TXT_HOST_ERROR_NO_TIME,
     TXT_HOST_ERROR_MEAS_LOST, TXT_HOST_ERROR_WPARAM, TXT_HOST_ERROR_STREAM, TXT_HOST_ERROR_STORAGE,
     TXT_HOST_ERROR_UNKNOWN, TXT_HOST_ERROR_NO_SPECTRA},
    TXT_NO_CONNECTION,
};

// Builds the expected message by replacing the first %1; a text without %1 comes back unchanged.
// With an empty insert "error: %1." becomes "error: .".
std::string WithInsert(const char* general, const std::string& insert)
{
    std::string s = general;
    size_t pos = s.find("%1");
    return pos == std::string::npos ? s : s.replace(pos, 2, insert);
}

// The string table of a language library for the life of the object; the
// tool's own resources again afterwards.
class LanguageResources {
public:
    // The old handle is read before the body switches to the library. If loading fails, no switch
    // is made and Loaded() returns false.
    explicit LanguageResources(const char* library)
        : m_hRes(AfxLoadResourceLibrary(library)), m_hOld(AfxGetResourceHandle())
    {
        if (m_hRes)
            AfxSetResourceHandle(m_hRes);
    }
    ~LanguageResources()
    {
        // The old handle goes back before the library is freed, so the resource handle is not left
        // pointing at an unloaded module.
        AfxSetResourceHandle(m_hOld);
        if (m_hRes)
            ::FreeLibrary(m_hRes);
    }
    LanguageResources(const LanguageResources&) = delete;
    LanguageResources& operator=(const LanguageResources&) = delete;
    bool Loaded() const { return m_hRes != nullptr; }

private:
    HMODULE m_hRes;
    HINSTANCE m_hOld;
};

class ORB600ClientTest : public testing::TestWithParam<const Language*> {};

} // namespace

TEST_P(ORB600ClientTest, EveryCodeHasItsMessage)
{
    const Language& lang = *GetParam();
    LanguageResources resources(lang.library); // the tool's string table
    ASSERT_TRUE(resources.Loaded()) << lang.library;

    struct Case {
        int code;
        std::string text; // empty: nothing shown
    };
    // Four groups: 0 and 253 give no text, 1 to 13 their own insert, the samples 14, 100 and 252
    // the general text with nothing inserted, 254 and 255 the connection message.
    std::vector<Case> cases = {{0, ""}, {253, ""}};
    // Codes start at 1 and the table at 0: code 7 uses texts[6], "No time data" in English.
    for (int code = 1; code <= 13; ++code)
        cases.push_back({code, WithInsert(lang.general, lang.texts[code - 1])});
    for (int code : {14, 100, 252})
        cases.push_back({code, WithInsert(lang.general, "")});
    for (int code : {254, 255})
        cases.push_back({code, lang.noConnection});
    for (const Case& c : cases)
        EXPECT_EQ(c.text, CORB600Client::ErrorText(c.code).str()) << c.code;
}

// The text goes into one message box with the application's title and an
// OK button; codes without a text show none.
TEST(ORB600Client, ReportErrorShowsOneBoxOrNone)
{
    CWinApp app("QAX4 ORB600");
    LanguageResources resources(kEnglish.library); // the tool's string table
    ASSERT_TRUE(resources.Loaded());
    CORB600Client client;
    // Created in the test's own thread, the one that shows the boxes. Without it ReportError(7)
    // would wait for someone to press OK.
    BoxCloser closer;
    client.ReportError(7);
    std::vector<Box> boxes = closer.Take();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("WARNING! Main application error: No time data.", boxes[0].text);
    EXPECT_EQ("QAX4 ORB600", boxes[0].caption);
    EXPECT_TRUE(boxes[0].onlyOk);
    // A box would hold ReportError until it had been noted and closed, so an empty list right
    // after the call means that none appeared.
    for (int code : {0, 253}) {
        client.ReportError(code);
        EXPECT_TRUE(closer.Take().empty()) << code;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ORB600ClientTest, testing::Values(&kEnglish, &kGerman),
                         [](const testing::TestParamInfo<const Language*>& info) {
                             return std::string(info.param == &kEnglish ? "English" : "German");
                         });

// The messages that end an import run: every insert lands in its text, in
// both languages.
TEST_P(ORB600ClientTest, RunEndedMessagesTakeTheirInserts)
{
    const Language& lang = *GetParam();
    LanguageResources resources(lang.library); // the tool's string table
    ASSERT_TRUE(resources.Loaded()) << lang.library;

    // All five inserts are offered to every message, and a text takes those its placeholders name.
    // Insert 1, the file name, must open each message; parts lists the others that must appear.
    const char* inserts[] = {"M7.orb6", "1/3-octave", "61", "-23", "48"};
    struct Case {
        UINT id;
        std::vector<std::string> parts; // besides the file name in front
    } cases[] = {{IDS_INVALID_BAND_COUNT, {"1/3-octave", "-23"}},
                 {IDS_SPECTRUM_BEYOND_ROWS, {"1/3-octave", "61", "-23"}},
                 {IDS_CANNOT_WRITE_EXCHANGE, {}},
                 {IDS_CANNOT_WRITE_SIGNAL, {}},
                 {IDS_HOST_FILE_TOO_LARGE, {"48"}},
                 {IDS_NO_MEMORY, {}},
                 {IDS_TEMP_FOLDER_FULL, {"1/3-octave", "61", "-23"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CString text;
        AfxFormatStrings(text, c.id, inserts, 5);
        const std::string s = text.str();
        EXPECT_EQ(0u, s.find("M7.orb6: ")) << s;
        // A percent sign left in the result would point to a placeholder that got no insert.
        EXPECT_EQ(std::string::npos, s.find('%')) << s;
        for (const std::string& part : c.parts)
            EXPECT_NE(std::string::npos, s.find(part)) << s;
    }
    // The whole sentence is compared in English only; it takes inserts 1, 2 and 4 and leaves out
    // "61" and "48".
    if (GetParam() == &kEnglish) {
        CString text;
        AfxFormatStrings(text, IDS_INVALID_BAND_COUNT, inserts, 5);
        EXPECT_EQ("M7.orb6: Invalid 1/3-octave band count -23. The import was stopped.",
                  text.str());
    }
}
