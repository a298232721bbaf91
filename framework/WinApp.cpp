/*
 * Holds the program-wide state that the framework leans on: the current application object, the
 * module that resources come from, and the profile settings. The CWinApp constructor registers the
 * object; AfxWinMain later finds it, calls InitHandles before the overridable steps and reports
 * the standard exceptions they throw. The profile methods choose their store at each call by
 * whether m_strRegistryKey is empty, so SetRegistryKey belongs before the first of them. Message
 * boxes and formatted texts draw on the string loader and so on the current resource module.
 */
#include "WinApp.h"
#include "Wnd.h"

#include <new>
#include <vector>

namespace {

// Not owned. The constructor must have run before AfxWinMain, as it does for an application object
// at namespace scope.
CWinApp* g_pApp = nullptr;
HINSTANCE g_hResource = nullptr;

CString ModulePath()
{
    char path[MAX_PATH];
    DWORD n = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A path that does not fit is cut and reported with the full buffer size, so n == MAX_PATH
    // counts as failure. The empty result makes the module folder and base name empty too.
    return n > 0 && n < MAX_PATH ? CString(path, static_cast<int>(n)) : CString();
}

} // namespace

CWinApp::CWinApp(const char* pszAppName) : m_strAppName(pszAppName)
{
    g_pApp = this;
}

CWinApp::~CWinApp()
{
    // An object that has been replaced by a newer one must not clear the newer one's registration.
    if (g_pApp == this)
        g_pApp = nullptr;
}

void CWinApp::InitHandles(HINSTANCE hInstance)
{
    m_hInstance = hInstance;
    // A resource module chosen earlier through AfxSetResourceHandle stays in force.
    if (!g_hResource)
        g_hResource = hInstance;
    m_strExeName = AfxGetModuleBaseName();
    // A name already set, by SetRegistryKey for instance, is kept. The INI name has no folder, and
    // the system looks for such a file in the Windows folder.
    if (m_strProfileName.IsEmpty())
        m_strProfileName = m_strExeName + ".INI";
}

void CWinApp::SetRegistryKey(const char* pszCompany)
{
    m_strRegistryKey = pszCompany;
    // The profile name changes its meaning here, from an INI file name to the key below the
    // company key. Entries already written to the INI file are not carried over.
    m_strProfileName = m_strAppName;
}

// The caller closes the key returned; null means that it could not be opened or created. bWrite
// counts only when bCreate is false, since creating asks for write access anyway.
HKEY CWinApp::OpenSectionKey(const char* pszSection, bool bCreate, bool bWrite)
{
    CString path = "Software\\" + m_strRegistryKey + "\\" + m_strProfileName + "\\" + pszSection;
    HKEY hKey = nullptr;
    LONG rc = bCreate ? ::RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0,
                                          KEY_READ | KEY_WRITE, nullptr, &hKey, nullptr)
                      : ::RegOpenKeyExA(HKEY_CURRENT_USER, path, 0,
                                        bWrite ? KEY_READ | KEY_WRITE : KEY_READ, &hKey);
    return rc == ERROR_SUCCESS ? hKey : nullptr;
}

UINT CWinApp::GetProfileInt(const char* pszSection, const char* pszEntry, int nDefault)
{
    if (m_strRegistryKey.IsEmpty())
        return ::GetPrivateProfileIntA(pszSection, pszEntry, nDefault, m_strProfileName);

    // The default survives a missing key, a missing entry and an entry of another type. A stored
    // -1 comes back as 0xFFFFFFFF, which the caller converts to int to get -1 again.
    UINT nValue = static_cast<UINT>(nDefault);
    if (HKEY hKey = OpenSectionKey(pszSection, false)) {
        DWORD type = 0, value = 0, size = sizeof(value);
        if (::RegQueryValueExA(hKey, pszEntry, nullptr, &type, reinterpret_cast<BYTE*>(&value),
                               &size) == ERROR_SUCCESS &&
            type == REG_DWORD)
            nValue = value;
        ::RegCloseKey(hKey);
    }
    return nValue;
}

CString CWinApp::GetProfileString(const char* pszSection, const char* pszEntry,
                                  const char* pszDefault)
{
    if (m_strRegistryKey.IsEmpty()) {
        std::vector<char> buf(1024);
        for (;;) {
            DWORD n = ::GetPrivateProfileStringA(pszSection, pszEntry, pszDefault ? pszDefault : "",
                                                 buf.data(), static_cast<DWORD>(buf.size()),
                                                 m_strProfileName);
            // A cut text is reported as the buffer size less one. With 1024 bytes, a result of
            // 1023 may be cut, so the loop asks again with 2048; a text of exactly 1023 characters
            // just costs one more round.
            if (n < buf.size() - 1)
                return CString(buf.data(), static_cast<int>(n));
            buf.resize(buf.size() * 2);
        }
    }

    CString value(pszDefault);
    if (HKEY hKey = OpenSectionKey(pszSection, false)) {
        DWORD type = 0, size = 0;
        if (::RegQueryValueExA(hKey, pszEntry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
            type == REG_SZ) {
            // The registry may hold a string without its final zero. The extra byte, zeroed
            // beforehand and not counted in size, ends the text in that case.
            std::vector<char> buf(size + 1, '\0');
            if (::RegQueryValueExA(hKey, pszEntry, nullptr, &type,
                                   reinterpret_cast<BYTE*>(buf.data()), &size) == ERROR_SUCCESS)
                value = buf.data();
        }
        ::RegCloseKey(hKey);
    }
    return value;
}

BOOL CWinApp::WriteProfileInt(const char* pszSection, const char* pszEntry, int nValue)
{
    if (m_strRegistryKey.IsEmpty()) {
        CString text;
        text.Format("%d", nValue);
        return ::WritePrivateProfileStringA(pszSection, pszEntry, text, m_strProfileName);
    }
    HKEY hKey = OpenSectionKey(pszSection, true);
    if (!hKey)
        return FALSE;
    DWORD value = static_cast<DWORD>(nValue);
    LONG rc = ::RegSetValueExA(hKey, pszEntry, 0, REG_DWORD, reinterpret_cast<BYTE*>(&value),
                               sizeof(value));
    ::RegCloseKey(hKey);
    return rc == ERROR_SUCCESS;
}

BOOL CWinApp::WriteProfileString(const char* pszSection, const char* pszEntry, const char* pszValue)
{
    if (m_strRegistryKey.IsEmpty())
        return ::WritePrivateProfileStringA(pszSection, pszEntry, pszValue, m_strProfileName);

    // Deleting needs write access too, but must not create the key.
    HKEY hKey = OpenSectionKey(pszSection, pszValue != nullptr, true);
    if (!hKey)
        return pszValue == nullptr; // nothing there to delete
    LONG rc;
    if (pszValue) {
        // The length of a REG_SZ value includes the terminating zero, hence the + 1.
        rc = ::RegSetValueExA(hKey, pszEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(pszValue),
                              static_cast<DWORD>(lstrlenA(pszValue) + 1));
    } else {
        rc = ::RegDeleteValueA(hKey, pszEntry);
        // Deleting an entry that does not exist counts as success, in line with the missing key
        // above.
        if (rc == ERROR_FILE_NOT_FOUND)
            rc = ERROR_SUCCESS;
    }
    ::RegCloseKey(hKey);
    return rc == ERROR_SUCCESS;
}

BOOL CWinApp::WriteProfileBinary(const char* pszSection, const char* pszEntry, const BYTE* pData,
                                 UINT nBytes)
{
    if (m_strRegistryKey.IsEmpty()) {
        static const char kHex[] = "0123456789ABCDEF";
        std::string text;
        text.reserve(nBytes * 2);
        for (UINT i = 0; i < nBytes; ++i) {
            // High half first: the byte 0xA5 becomes "A5".
            text += kHex[pData[i] >> 4];
            text += kHex[pData[i] & 0x0F];
        }
        return ::WritePrivateProfileStringA(pszSection, pszEntry, text.c_str(), m_strProfileName);
    }
    HKEY hKey = OpenSectionKey(pszSection, true);
    if (!hKey)
        return FALSE;
    LONG rc = ::RegSetValueExA(hKey, pszEntry, 0, REG_BINARY, pData, nBytes);
    ::RegCloseKey(hKey);
    return rc == ERROR_SUCCESS;
}

CWinApp* AfxGetApp()
{
    return g_pApp;
}

HINSTANCE AfxGetInstanceHandle()
{
    // Once an application object exists, this is null until InitHandles has run. Without one, the
    // handle of the executable stands in.
    return g_pApp ? g_pApp->m_hInstance : ::GetModuleHandleA(nullptr);
}

HINSTANCE AfxGetResourceHandle()
{
    return g_hResource ? g_hResource : AfxGetInstanceHandle();
}

void AfxSetResourceHandle(HINSTANCE hResource)
{
    g_hResource = hResource;
}

CString AfxLoadString(UINT nID)
{
    return AfxLoadString(AfxGetResourceHandle(), nID);
}

CString AfxLoadString(HINSTANCE hModule, UINT nID)
{
    // LoadStringA cannot report the length of a string that does not fit:
    // grow until the text leaves room for its terminator.
    std::vector<char> buf(256);
    for (;;) {
        int n = ::LoadStringA(hModule, nID, buf.data(), static_cast<int>(buf.size()));
        if (n <= 0)
            return CString();
        // A result of 255 in a buffer of 256 may be a cut string, so it leads to another round
        // with 512.
        if (static_cast<size_t>(n) < buf.size() - 1)
            return CString(buf.data(), n);
        buf.resize(buf.size() * 2);
    }
}

int AfxMessageBox(const char* pszText, UINT nType)
{
    CWinApp* pApp = AfxGetApp();
    // Until the application has a main window, the box has no owner and disables no window.
    HWND hOwner = pApp && pApp->m_pMainWnd ? pApp->m_pMainWnd->GetSafeHwnd() : nullptr;
    return ::MessageBoxA(hOwner, pszText, pApp ? pApp->m_strAppName.GetString() : nullptr, nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType)
{
    return AfxMessageBox(AfxLoadString(nIDPrompt), nType);
}

void AfxFormatStrings(CString& rString, UINT nIDS, const char* const* rglpsz, int nString)
{
    CString format = AfxLoadString(nIDS);
    // Byte-wise is safe in multi-byte text: '%' and digits are never trail bytes
    // of the code pages Windows offers as ANSI code pages.
    std::string out;
    const std::string& in = format.str();
    for (size_t i = 0; i < in.size(); ++i) {
        // n is the insert's number, or a value outside 1 to 9 when no digit follows. One digit is
        // read: "%12" gives insert 1 followed by "2".
        int n = i + 1 < in.size() && in[i] == '%' ? in[i + 1] - '0' : 0;
        if (n >= 1 && n <= 9 && n <= nString) {
            // The insert goes straight to the output and is not scanned again, so a "%2" inside
            // insert 1 stays as it is. A null insert counts as empty text.
            out += rglpsz[n - 1] ? rglpsz[n - 1] : "";
            ++i;
        } else {
            out += in[i];
        }
    }
    // Assigned last, so the inserts may point into rString's own text.
    rString = CString(out);
}

void AfxFormatString1(CString& rString, UINT nIDS, const char* lpsz1)
{
    AfxFormatStrings(rString, nIDS, &lpsz1, 1);
}

void AfxFormatString2(CString& rString, UINT nIDS, const char* lpsz1, const char* lpsz2)
{
    const char* inserts[] = {lpsz1, lpsz2};
    AfxFormatStrings(rString, nIDS, inserts, 2);
}

void AfxReportException(const std::exception& e)
{
    if (dynamic_cast<const std::bad_alloc*>(&e))
        AfxMessageBox("Out of memory.", MB_OK | MB_ICONSTOP);
    else
        AfxMessageBox(*e.what() ? e.what() : "An unexpected error occurred.", MB_OK | MB_ICONSTOP);
}

BOOL AfxRegisterClass(WNDCLASSA* pWndClass)
{
    WNDCLASSA existing;
    // An existing class is kept as it is, even when its other fields differ from those in
    // pWndClass. This lets callers register before each use.
    if (::GetClassInfoA(pWndClass->hInstance, pWndClass->lpszClassName, &existing))
        return TRUE;
    return ::RegisterClassA(pWndClass) != 0;
}

HMODULE AfxLoadResourceLibrary(const char* pszName)
{
    CString name(pszName);
    if (name.Find('.') < 0)
        name += ".DLL";

    char system[MAX_PATH];
    UINT n = ::GetSystemDirectoryA(system, MAX_PATH);
    CString folders[2] = {AfxGetModuleFolder(),
                          n > 0 && n < MAX_PATH ? CString(system) + "\\" : CString()};
    for (const CString& folder : folders) {
        // An empty folder would leave a bare file name and hand the choice of folder to the
        // system's search order.
        if (folder.IsEmpty())
            continue;
        HMODULE h = ::LoadLibraryExA(folder + name, nullptr,
                                     LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        if (h)
            return h;
    }
    return nullptr;
}

CString AfxGetModuleFolder()
{
    CString path = ModulePath();
    // For "C:\App\Tool.exe" the last backslash is at 6, so the first 7 characters, "C:\App\", are
    // taken.
    return path.Left(path.ReverseFind('\\') + 1);
}

CString AfxGetModuleBaseName()
{
    CString path = ModulePath();
    CString name = path.Mid(path.ReverseFind('\\') + 1);
    int dot = name.ReverseFind('.');
    // Only the last extension goes: "Tool.v2.exe" gives "Tool.v2".
    return dot >= 0 ? name.Left(dot) : name;
}

int AfxWinMain(HINSTANCE hInstance)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return -1;
    pApp->InitHandles(hInstance);
    try {
        // No message loop follows and the result is not used: the program's work has to be done by
        // the time InitInstance returns.
        pApp->InitInstance();
        return pApp->ExitInstance();
    } catch (const std::exception& e) {
        AfxReportException(e);
    }
    // The exit steps still run: settings reach the registry, the class goes.
    try {
        pApp->ExitInstance();
    } catch (const std::exception& e) {
        AfxReportException(e);
    }
    return -1;
}
