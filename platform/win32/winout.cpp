// winout.cpp -- the windowed program's lines without a console: the program
// again as a child on two pipes, a reader for each, and a message box.
#include "platform/win32/winout.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

constexpr char kTitle[] = "PLOVDEMO";
constexpr char kWarning[] = "plovdemo: warning: ";  // a warning alone is no reason to stop the user
constexpr wchar_t kChildMark[] = L"PLOVDEMO_OUTPUT_CHILD";  // set in the child's environment

bool hasHandle(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// One pipe the child writes a stream into, read to its end by a thread.
struct Stream {
    HANDLE      read = nullptr;
    HANDLE      write = nullptr;   // the child's end, inherited
    HANDLE      thread = nullptr;
    std::string text;
};

DWORD WINAPI collect(void *context) {
    Stream *stream = static_cast<Stream *>(context);
    char chunk[4096];
    DWORD n = 0;
    while (ReadFile(stream->read, chunk, sizeof chunk, &n, nullptr) && n > 0) stream->text.append(chunk, n);
    return 0;
}

bool openPipe(Stream *stream) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    if (!CreatePipe(&stream->read, &stream->write, &inherit, 0)) return false;
    // Only the child's end is inherited: the reader sees the end of the
    // stream when the child's end closes.
    return SetHandleInformation(stream->read, HANDLE_FLAG_INHERIT, 0) != 0;
}

std::wstring wide(const char *text) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring result(n > 0 ? static_cast<size_t>(n) : 1, L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text, -1, result.data(), n);
    return result;
}

// The program's own file, whatever the length of its path.
std::wstring ownPath() {
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return L"";
        if (n < path.size()) return std::wstring(path.data(), n);
        path.resize(path.size() * 2);
    }
}

// Whether a line of what came on standard error is not a warning.
bool anError(const std::string &text) {
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        if (!line.empty() && line != "\r" && line.rfind(kWarning, 0) != 0) return true;
        at = end + 1;
    }
    return false;
}

// Runs the program again on the pipes and sets its exit status; false when
// it could not start (then this process goes on without streams).
bool runChild(DWORD *status) {
    Stream out, err;
    if (!openPipe(&out) || !openPipe(&err)) return false;
    STARTUPINFOW start{};
    start.cb = sizeof start;
    GetStartupInfoW(&start);  // the shortcut's window state stays the child's
    start.dwFlags |= STARTF_USESTDHANDLES;
    start.hStdInput = nullptr;
    start.hStdOutput = out.write;
    start.hStdError = err.write;
    start.lpReserved2 = nullptr;  // the C library's own inherited descriptors: none here
    start.cbReserved2 = 0;
    const std::wstring program = ownPath();
    std::wstring line = GetCommandLineW();
    // The child has its streams, so it never starts a child of its own; the
    // mark makes sure of it, whatever a system makes of the pipes.
    SetEnvironmentVariableW(kChildMark, L"1");
    PROCESS_INFORMATION child{};
    const bool started = !program.empty() && CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0,
                                                            nullptr, nullptr, &start, &child);
    CloseHandle(out.write);
    CloseHandle(err.write);
    if (!started) {
        CloseHandle(out.read);
        CloseHandle(err.read);
        return false;
    }
    AllowSetForegroundWindow(child.dwProcessId);  // its window comes to the front as ours would
    CloseHandle(child.hThread);
    err.thread = CreateThread(nullptr, 0, collect, &err, 0, nullptr);
    collect(&out);
    if (err.thread) WaitForSingleObject(err.thread, INFINITE);
    else collect(&err);
    WaitForSingleObject(child.hProcess, INFINITE);
    if (!GetExitCodeProcess(child.hProcess, status)) *status = 1;
    CloseHandle(child.hProcess);
    if (err.thread) CloseHandle(err.thread);
    CloseHandle(out.read);
    CloseHandle(err.read);
    if (anError(err.text)) WINOUT_box(kTitle, err.text.c_str(), true);
    else if (!out.text.empty()) WINOUT_box(kTitle, out.text.c_str(), false);
    return true;
}

// The box of WINOUT_boxAside: its texts live here while its thread shows it.
struct Aside {
    std::atomic<bool> open{false};
    std::wstring title, text;
};

Aside &aside() {
    static Aside state;
    return state;
}

DWORD WINAPI showAside(void *) {
    Aside &a = aside();
    // Topmost: in fullscreen the show's window covers the screen.
    MessageBoxW(nullptr, a.text.c_str(), a.title.c_str(), MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND | MB_TOPMOST);
    a.open = false;
    return 0;
}

}  // namespace

void WINOUT_attach() {
    // One stream of the two is enough to print to.
    if (GetEnvironmentVariableW(kChildMark, nullptr, 0) > 0) {
        SetEnvironmentVariableW(kChildMark, nullptr);  // not for the programs the show might start
        return;
    }
    if (hasHandle(STD_OUTPUT_HANDLE) || hasHandle(STD_ERROR_HANDLE)) return;
    DWORD status = 1;
    if (runChild(&status)) ExitProcess(status);
}

void WINOUT_box(const char *title, const char *text, bool error) {
    const std::wstring wideTitle = wide(title ? title : ""), wideText = wide(text ? text : "");
    MessageBoxW(nullptr, wideText.c_str(), wideTitle.c_str(),
                MB_OK | MB_SETFOREGROUND | (error ? MB_ICONERROR : MB_ICONINFORMATION));
}

bool WINOUT_boxAside(const char *title, const char *text) {
    Aside &a = aside();
    if (a.open.exchange(true)) return false;
    a.title = wide(title ? title : "");
    a.text = wide(text ? text : "");
    const HANDLE thread = CreateThread(nullptr, 0, showAside, nullptr, 0, nullptr);
    if (!thread) {
        a.open = false;
        return false;
    }
    CloseHandle(thread);
    return true;
}
