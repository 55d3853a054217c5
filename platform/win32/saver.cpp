// saver.cpp -- the screensaver's settings and their dialog on Windows.
#include "platform/win32/saver.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdint>
#include <cstdio>

namespace {

constexpr wchar_t kKey[] = L"Software\\PLOVDEMO";
constexpr wchar_t kSound[] = L"Sound";
constexpr wchar_t kRate[] = L"FramesPerSecond";
constexpr wchar_t kDialogClass[] = L"PLOVDEMO settings";
constexpr wchar_t kDialogTitle[] = L"PLOVDEMO screensaver";

// Ids start at 101, clear of IDOK (1) and IDCANCEL (2), which arrive in the same WM_COMMAND word.
enum Control { kSoundBox = 101, kRate30, kRate60 };

// Lives on SAVERWIN_dialog's stack and is reached by the window procedure through GWLP_USERDATA.
// done ends the message loop; ok, set only along with done, says whether to save.
struct Dialog {
    HWND window = nullptr;
    HWND sound = nullptr, rate30 = nullptr, rate60 = nullptr;
    bool done = false;
    bool ok = false;
};

LRESULT CALLBACK dialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null for messages sent before WM_NCCREATE has stored the pointer, so the cases below test
    // it.
    Dialog *dialog = reinterpret_cast<Dialog *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_NCCREATE:
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams));
        // Goes on to DefWindowProcW, whose TRUE lets the creation continue; returning 0 here would
        // cancel the window.
        break;
    case WM_COMMAND:
        if (!dialog) break;
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            dialog->ok = LOWORD(wParam) == IDOK;
            dialog->done = true;
            return 0;
        }
        break;
    case WM_CLOSE:
        // ok stays false, so closing counts as Cancel. Returning 0 keeps DefWindowProcW from
        // destroying the window, whose buttons are still read after the loop.
        if (dialog) dialog->done = true;
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND control(HWND parent, const wchar_t *type, const wchar_t *text, DWORD style, int x, int y, int w, int h, int id) {
    // For a child window the menu argument carries the control's id, which comes back in the low
    // word of WM_COMMAND's wParam.
    HWND made = CreateWindowExW(0, type, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
    return made;
}

}  // namespace

SAVERWIN_SETTINGS SAVERWIN_load() {
    // No sound and 30 frames: each default stands when the key or its value is missing or is not a
    // DWORD.
    SAVERWIN_SETTINGS settings{false, 30};
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return settings;
    DWORD value = 0, size = sizeof value, type = 0;
    if (RegQueryValueExW(key, kSound, nullptr, &type, reinterpret_cast<BYTE *>(&value), &size) == ERROR_SUCCESS &&
        type == REG_DWORD)
        settings.sound = value != 0;
    // The query overwrites size with the stored length. After a 20-byte string under the first
    // name it would be 20, more than the 4 bytes value can hold.
    size = sizeof value;
    if (RegQueryValueExW(key, kRate, nullptr, &type, reinterpret_cast<BYTE *>(&value), &size) == ERROR_SUCCESS &&
        type == REG_DWORD && value == 60)
        settings.rate = 60;
    RegCloseKey(key);
    return settings;
}

bool SAVERWIN_save(const SAVERWIN_SETTINGS *settings) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    // The same rule as on loading: a rate other than 60 becomes 30, so 45 is stored as 30.
    const DWORD sound = settings->sound ? 1 : 0, rate = settings->rate == 60 ? 60 : 30;
    const bool ok = RegSetValueExW(key, kSound, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&sound), sizeof sound) ==
                        ERROR_SUCCESS &&
                    RegSetValueExW(key, kRate, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&rate), sizeof rate) ==
                        ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

int32_t SAVERWIN_dialog(uint64_t owner) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.lpfnWndProc = dialogProc;
    type.hInstance = instance;
    type.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    type.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A system colour given as a class brush must be its index plus one.
    type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    type.lpszClassName = kDialogClass;
    Dialog dialog;
    // A handle that no longer names a window is dropped, and the dialog opens without an owner.
    HWND parent = owner && IsWindow(reinterpret_cast<HWND>(static_cast<uintptr_t>(owner)))
                      ? reinterpret_cast<HWND>(static_cast<uintptr_t>(owner)) : nullptr;
    if (RegisterClassExW(&type))
        dialog.window = CreateWindowExW(WS_EX_DLGMODALFRAME, kDialogClass, kDialogTitle,
                                        WS_POPUP | WS_CAPTION | WS_SYSMENU, CW_USEDEFAULT, CW_USEDEFAULT, 260, 170,
                                        parent, nullptr, instance, &dialog);
    if (!dialog.window) {
        std::fprintf(stderr, "plovdemo: cannot show the screensaver's settings\n");
        return 1;
    }
    const SAVERWIN_SETTINGS was = SAVERWIN_load();
    dialog.sound = control(dialog.window, L"BUTTON", L"&Sound", BS_AUTOCHECKBOX | WS_TABSTOP, 16, 12, 200, 20, kSoundBox);
    // WS_GROUP starts the radio group here and the one on OK ends it, so checking either rate
    // clears the other.
    dialog.rate30 = control(dialog.window, L"BUTTON", L"&30 frames per second", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP,
                            16, 38, 200, 20, kRate30);
    dialog.rate60 = control(dialog.window, L"BUTTON", L"&60 frames per second", BS_AUTORADIOBUTTON, 16, 60, 200, 20, kRate60);
    control(dialog.window, L"BUTTON", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 60, 96, 80, 26, IDOK);
    control(dialog.window, L"BUTTON", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 150, 96, 80, 26, IDCANCEL);
    SendMessageW(dialog.sound, BM_SETCHECK, was.sound ? BST_CHECKED : BST_UNCHECKED, 0);
    SendMessageW(was.rate == 60 ? dialog.rate60 : dialog.rate30, BM_SETCHECK, BST_CHECKED, 0);
    // Created without WS_VISIBLE, the window appears only once its controls are built and show the
    // stored settings.
    ShowWindow(dialog.window, SW_SHOWNORMAL);
    SetForegroundWindow(dialog.window);
    SetFocus(dialog.sound);
    MSG msg;
    // GetMessageW gives 0 for WM_QUIT and -1 on an error; both end the loop with ok false, so
    // nothing is saved.
    while (!dialog.done && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (IsDialogMessageW(dialog.window, &msg)) continue;  // Tab, Enter and Escape as in any dialog
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // Read before DestroyWindow, which destroys the buttons too.
    SAVERWIN_SETTINGS now{SendMessageW(dialog.sound, BM_GETCHECK, 0, 0) == BST_CHECKED,
                          SendMessageW(dialog.rate60, BM_GETCHECK, 0, 0) == BST_CHECKED ? 60 : 30};
    DestroyWindow(dialog.window);
    if (dialog.ok && !SAVERWIN_save(&now)) {
        std::fprintf(stderr, "plovdemo: cannot save the screensaver's settings in HKCU\\Software\\PLOVDEMO\n");
        return 1;
    }
    return 0;
}
