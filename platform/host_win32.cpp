// host_win32.cpp -- the host on the Win32 API: one window whose client area
// shows the picture through GDI (the frame becomes a 32-bit top-down
// device-independent bitmap, the layout of the screen's own pixels), key
// presses from the window procedure, the multimedia timer's clock at a
// millisecond's resolution, and waveOut looping the WAV image from a feeding
// thread. The window functions are the window model's (hostwin.h), whose
// unscaled window this backend shows scaled (desktop.h) about its centre, or
// fullscreen. Only this file and those of platform/win32/ include a Windows
// header.
#include "core/limiter.h"
#include "platform/bitmap.h"
#include "platform/desktop.h"
#include "platform/host.h"
#include "platform/hostwin.h"
#include "platform/saver.h"
#include "platform/wavdata.h"
#include "platform/win32/saver.h"
#include "platform/win32/winout.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr wchar_t kClassName[] = L"PLOVDEMO";
constexpr int32_t kIdleWaitMillis = 100;    // longest wait of a peek that follows a peek without a present
// A caption, a close and a minimise button, and no sizing border or maximise
// button, as the SDL window has none: only the show sizes its window.
constexpr DWORD   kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD   kWindowExStyle = 0;
constexpr int     kIconResource = 1;        // the logo's icon in the program's resources (plovdemo.rc)
// waveOut buffers in flight, of 1024 samples each: a new loop is heard after
// the ones already queued, at most 3072 samples (70 ms) later, where SDL's
// device starts it within one of its 2048-sample buffers (46 ms).
constexpr int32_t kSoundBuffers = 3;
constexpr int32_t kSoundBufferSamples = 1024;

struct Borders {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct SoundBuffer {
    WAVEHDR header{};
    int16_t samples[kSoundBufferSamples]{};
};

struct Win32 {
    HINSTANCE instance = nullptr;
    HWND      window = nullptr;
    HDC       dc = nullptr;          // the window's own device context (CS_OWNDC)
    std::deque<HOST_MESSAGE> queue;  // what the window procedure saw, oldest first
    bool      presented = false;     // a present since the last peek for messages
    bool      placing = false;       // inside our own SetWindowPos: its size messages are ours
    bool      timerRaised = false;   // timeBeginPeriod(1) is in force

    // The last present, kept to repaint the window when Windows asks.
    std::vector<uint32_t> bits;      // bitsWidth x bitsHeight pixels 0x00RRGGBB, top row first
    int32_t   bitsWidth = 0, bitsHeight = 0;
    BITMAPINFO info{};

    // From DESKTOP_configure.
    int32_t   scale = 1;             // window pixels per picture pixel; DESKTOP_SCALE_AUTO until the window exists
    int32_t   asked = 1;             // the scale the options asked for, or DESKTOP_SCALE_AUTO
    bool      fitSaid = false;       // the line that the asked scale does not fit is out
    bool      startFullscreen = false;
    std::string keys;                // the show's keys for F1's box, from DESKTOP_configure
    bool      fullscreen = false;
    std::atomic<bool> silent{false}; // muted, or the sound device went away
    bool      louder = false;        // a volume: the samples go through the limiter
    LIMITER   limiter{};
    WINDOWPLACEMENT windowed{};      // the window's place before fullscreen
    // A screensaver's (platform/saver.h): its mode, the preview's
    // parent, where the pointer started, and the preview's shrunk picture.
    int32_t   saver = 0;
    HWND      parent = nullptr;
    SAVER_INPUT input{};
    std::vector<uint32_t> shrunk;    // (bitsWidth / shrink) x (bitsHeight / shrink) pixels at most bits' size
    BITMAPINFO shrunkInfo{};

    // Sound. The feeding thread copies from the image under the lock, so
    // once HOST_stopSound holds it no later copy reads the image.
    HWAVEOUT  device = nullptr;
    bool      audioFailed = false;
    HANDLE    bufferDone = nullptr;  // set by waveOut when a buffer has played
    std::thread feeder;
    std::atomic<bool> quitFeeder{false};
    std::mutex soundLock;
    const uint8_t *samples = nullptr;  // the image's sample data, or null when stopped
    int32_t   sampleBytes = 0;
    int32_t   position = 0;            // next byte of samples to play
    bool      loop = false;
    bool      finished = false;
    SoundBuffer buffers[kSoundBuffers];
};

Win32 win;

// Lines for standard error; the sound thread says one when the device goes away.
std::mutex sayLock;

void say(const char *line) {
    std::lock_guard<std::mutex> hold(sayLock);
    std::fputs(line, stderr);
    std::fflush(stderr);
}

[[noreturn]] void cannotShow(const char *cause) {
    char line[512];
    std::snprintf(line, sizeof line, "plovdemo: cannot show the window: %s\n", cause);
    say(line);
    std::exit(1);
}

std::string lastError() {
    const DWORD code = GetLastError();
    char text[256] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text, sizeof text,
                   nullptr);
    std::string cause = text;
    while (!cause.empty() && (cause.back() == '\n' || cause.back() == '\r' || cause.back() == '.')) cause.pop_back();
    return cause.empty() ? "error " + std::to_string(code) : cause;
}

// Quotient rounded down, also for a negative dividend: a pointer left of the
// picture is left of its first pixel.
int floorDiv(int64_t value, int64_t divisor) {
    int64_t q = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0))) --q;
    return static_cast<int>(q);
}

// --- The window and its model ---------------------------------------------

// The frame at the DPI of the monitor the window is on (Windows 10 1607
// and later; before, and without a window, the system's, which is then the
// same). Looked up at run time so that older Windows still start the program.
typedef UINT(WINAPI *DPI_OF_WINDOW)(HWND);
typedef BOOL(WINAPI *ADJUST_FOR_DPI)(RECT *, DWORD, BOOL, DWORD, UINT);
struct DpiCalls {
    DPI_OF_WINDOW  dpiOf = nullptr;
    ADJUST_FOR_DPI adjust = nullptr;
};

const DpiCalls &dpiCalls() {
    static const DpiCalls calls = [] {
        DpiCalls c;
        if (const HMODULE user = GetModuleHandleW(L"user32.dll")) {
            c.dpiOf = reinterpret_cast<DPI_OF_WINDOW>(reinterpret_cast<void *>(GetProcAddress(user, "GetDpiForWindow")));
            c.adjust = reinterpret_cast<ADJUST_FOR_DPI>(
                reinterpret_cast<void *>(GetProcAddress(user, "AdjustWindowRectExForDpi")));
        }
        return c;
    }();
    return calls;
}

// The frame Windows gives a window of our style: the model's frame too.
Borders frameOf() {
    RECT r{0, 0, 0, 0};
    const DpiCalls &dpi = dpiCalls();
    const UINT windowDpi = win.window && dpi.dpiOf ? dpi.dpiOf(win.window) : 0;
    if (windowDpi == 0 || !dpi.adjust || !dpi.adjust(&r, kWindowStyle, FALSE, kWindowExStyle, windowDpi)) {
        r = RECT{0, 0, 0, 0};
        AdjustWindowRectEx(&r, kWindowStyle, FALSE, kWindowExStyle);
    }
    return {static_cast<int>(-r.left), static_cast<int>(-r.top), static_cast<int>(r.right), static_cast<int>(r.bottom)};
}

// The real outer rectangle for the model's: the client area grown by the
// scale about the model client area's centre, in the same frame.
RECT realOuter(const HOST_RECT &model) {
    const Borders b = frameOf();
    const int modelW = std::max<int>(model.right - model.left - b.left - b.right, 1);
    const int modelH = std::max<int>(model.bottom - model.top - b.top - b.bottom, 1);
    const int realW = modelW * win.scale, realH = modelH * win.scale;
    const int clientX = model.left + b.left - (realW - modelW) / 2;
    const int clientY = model.top + b.top - (realH - modelH) / 2;
    return {clientX - b.left, clientY - b.top, clientX + realW + b.right, clientY + realH + b.bottom};
}

// The model's outer rectangle for the real one, the other way round.
HOST_RECT modelOuter(const RECT &real) {
    const Borders b = frameOf();
    const int realW = std::max<int>(real.right - real.left - b.left - b.right, 1);
    const int realH = std::max<int>(real.bottom - real.top - b.top - b.bottom, 1);
    const int modelW = std::max(realW / win.scale, 1), modelH = std::max(realH / win.scale, 1);
    const int clientX = real.left + b.left + (realW - modelW) / 2;
    const int clientY = real.top + b.top + (realH - modelH) / 2;
    return {clientX - b.left, clientY - b.top, clientX + modelW + b.right, clientY + modelH + b.bottom};
}

// Where the picture is: its scale, and its rectangle in client coordinates
// (the top-left corner of the window, or centred on the screen in fullscreen).
struct Picture {
    int  scale = 1;
    int  shrink = 1;  // picture pixels per shown pixel: a preview smaller than the picture
    RECT rect{};
    int  clientW = 0, clientH = 0;
};

Picture picture() {
    Picture p;
    const int w = win.bitsWidth > 0 ? win.bitsWidth : 256, h = win.bitsHeight > 0 ? win.bitsHeight : 256;
    RECT client{};
    if (win.window) GetClientRect(win.window, &client);
    p.clientW = client.right;
    p.clientH = client.bottom;
    if (win.saver != 0) {
        // The screensaver's picture fits the primary monitor, which need not
        // be the virtual screen's top left; the preview's fits its parent.
        const bool show = win.saver == SAVER_SHOW;
        const int areaX = show ? -GetSystemMetrics(SM_XVIRTUALSCREEN) : 0;
        const int areaY = show ? -GetSystemMetrics(SM_YVIRTUALSCREEN) : 0;
        const DESKTOP_FIT fit = DESKTOP_fit(show ? GetSystemMetrics(SM_CXSCREEN) : client.right,
                                            show ? GetSystemMetrics(SM_CYSCREEN) : client.bottom, w, h);
        p.scale = fit.scale;
        p.shrink = fit.shrink;
        p.rect = {areaX + fit.x, areaY + fit.y, areaX + fit.x + fit.width, areaY + fit.y + fit.height};
        return p;
    }
    p.scale = win.fullscreen ? std::max(1, std::min<int>(client.right / w, client.bottom / h)) : win.scale;
    const int x = win.fullscreen ? (client.right - w * p.scale) / 2 : 0;
    const int y = win.fullscreen ? (client.bottom - h * p.scale) / 2 : 0;
    p.rect = {x, y, x + w * p.scale, y + h * p.scale};
    return p;
}

void placeWindow(HWND after, int x, int y, int w, int h, UINT flags) {
    win.placing = true;
    SetWindowPos(win.window, after, x, y, w, h, flags | SWP_NOACTIVATE);
    win.placing = false;
}

// --- Drawing ------------------------------------------------------------------

void drawPicture(HDC dc) {
    if (win.bits.empty()) return;
    const Picture p = picture();
    if (p.shrink > 1) {
        // GDI would drop rows and columns; each shown pixel is its block's mean instead.
        const int w = win.bitsWidth / p.shrink, h = win.bitsHeight / p.shrink;
        if (!BITMAP_shrink(win.bits.data(), win.bitsWidth, win.bitsHeight, win.bitsWidth * 4, p.shrink,
                           win.shrunk.data(), w * 4))
            return;
        win.shrunkInfo = win.info;
        win.shrunkInfo.bmiHeader.biWidth = w;
        win.shrunkInfo.bmiHeader.biHeight = -h;
        SetDIBitsToDevice(dc, p.rect.left, p.rect.top, w, h, 0, 0, 0, h, win.shrunk.data(), &win.shrunkInfo,
                          DIB_RGB_COLORS);
    } else {
        StretchDIBits(dc, p.rect.left, p.rect.top, p.rect.right - p.rect.left, p.rect.bottom - p.rect.top, 0, 0,
                      win.bitsWidth, win.bitsHeight, win.bits.data(), &win.info, DIB_RGB_COLORS, SRCCOPY);
    }
    if (!win.fullscreen) return;
    // Black around the picture.
    const HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    const RECT bands[4] = {{0, 0, p.clientW, p.rect.top},
                           {0, p.rect.bottom, p.clientW, p.clientH},
                           {0, p.rect.top, p.rect.left, p.rect.bottom},
                           {p.rect.right, p.rect.top, p.clientW, p.rect.bottom}};
    for (const RECT &band : bands)
        if (band.right > band.left && band.bottom > band.top) FillRect(dc, &band, black);
}

void redraw() {
    if (win.dc) drawPicture(win.dc);
}

void setFullscreen(bool on) {
    if (!win.window || on == win.fullscreen || win.saver != 0) return;
    if (on) {
        win.windowed.length = sizeof win.windowed;
        GetWindowPlacement(win.window, &win.windowed);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(win.window, MONITOR_DEFAULTTONEAREST), &monitor);
        win.fullscreen = true;
        SetWindowLongPtrW(win.window, GWL_STYLE, static_cast<LONG_PTR>(WS_POPUP | WS_VISIBLE));
        const RECT &r = monitor.rcMonitor;
        placeWindow(HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    } else {
        SetWindowLongPtrW(win.window, GWL_STYLE, static_cast<LONG_PTR>(kWindowStyle | WS_VISIBLE));
        win.placing = true;
        SetWindowPlacement(win.window, &win.windowed);
        win.placing = false;
        placeWindow(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
        win.fullscreen = false;
        win.queue.push_back({HOST_MSG_SIZE, 0});  // back to the scaled window, centred
    }
    InvalidateRect(win.window, nullptr, TRUE);
    redraw();
}

// --- Keys and the window procedure --------------------------------------------

void monitorChanged();  // with the scale's rule, below

uint32_t virtualKey(WPARAM key) {
    if (key >= 'A' && key <= 'Z') return static_cast<uint32_t>(key);
    if (key >= '0' && key <= '9') return static_cast<uint32_t>(key);
    if (key == VK_SPACE) return HOST_KEY_SPACE;
    if (key == VK_ESCAPE) return HOST_KEY_ESCAPE;
    return HOST_KEY_OTHER;
}

// The screensaver's kind of a window message.
int32_t saverEvent(UINT message) {
    switch (message) {
    case WM_KEYDOWN: case WM_SYSKEYDOWN: return SAVER_KEY;
    case WM_LBUTTONDOWN: case WM_MBUTTONDOWN: case WM_RBUTTONDOWN: case WM_XBUTTONDOWN: case WM_MOUSEWHEEL:
        return SAVER_CLICK;
    case WM_MOUSEMOVE: return SAVER_MOVE;
    default: return SAVER_OTHER;
    }
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A screensaver's show ends on the user's return, its preview with the
    // settings dialog that holds it: as a closed window ends the show.
    const int32_t pointerX = static_cast<int16_t>(LOWORD(lParam)), pointerY = static_cast<int16_t>(HIWORD(lParam));
    if ((win.saver == SAVER_SHOW && SAVER_ends(&win.input, saverEvent(message), pointerX, pointerY)) ||
        (win.saver == SAVER_PREVIEW && message == WM_DESTROY)) {
        win.queue.push_back({HOST_MSG_DESTROY, 0});
        return 0;
    }
    if (win.saver == SAVER_SHOW && message == WM_SETCURSOR) {
        SetCursor(nullptr);
        return TRUE;
    }
    switch (message) {
    case WM_CLOSE:  // the close button, Alt+F4: the show ends as it does on a closed window
        win.queue.push_back({HOST_MSG_DESTROY, 0});
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        const bool alt = (lParam & (1 << 29)) != 0;
        // F11 and Alt+Enter belong to the window, not to the show; a held key
        // repeats, and only its first press toggles.
        if (wParam == VK_F11 || (wParam == VK_RETURN && alt)) {
            if ((lParam & (1 << 30)) == 0) setFullscreen(!win.fullscreen);
            return 0;
        }
        // F1 lists the keys beside the show, which runs on: a double-clicked
        // show has no console to print its help to.
        if (wParam == VK_F1) {
            if ((lParam & (1 << 30)) == 0 && !win.keys.empty()) WINOUT_boxAside("PLOVDEMO keys", win.keys.c_str());
            return 0;
        }
        if (message == WM_SYSKEYDOWN && wParam == VK_F4 && alt) break;  // Alt+F4 closes
        win.queue.push_back({HOST_MSG_KEYDOWN, virtualKey(wParam)});
        return 0;
    }
    case WM_SYSCHAR:  // no beep for Alt with a key
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_KEYMENU) return 0;  // Alt alone would enter the menu and hold the keys
        break;
    case WM_WINDOWPOSCHANGED: {
        // Someone else moved or sized the window (a user's drag, another
        // program): the model follows, and a new size is answered by
        // centring the window again.
        // In fullscreen the picture follows the screen.
        const WINDOWPOS *pos = reinterpret_cast<const WINDOWPOS *>(lParam);
        if (win.placing || win.fullscreen || IsIconic(window) || (pos->flags & SWP_NOMOVE && pos->flags & SWP_NOSIZE))
            break;
        RECT real{};
        GetWindowRect(window, &real);
        const HOST_RECT model = modelOuter(real);
        HOSTWIN_moved(&model);
        if (!(pos->flags & SWP_NOSIZE)) win.queue.push_back({HOST_MSG_SIZE, 0});
        break;
    }
    case WM_DPICHANGED:
        monitorChanged();
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        drawPicture(dc);
        EndPaint(window, &paint);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void endTimer() {
    if (win.timerRaised) timeEndPeriod(1);
    win.timerRaised = false;
}

// Once, before any window: the clock ticks every millisecond while the show
// runs, and the window class. Pixels are real pixels on every monitor: the
// manifest makes the program aware of each monitor's DPI.
void initVideo() {
    static bool done = false;
    if (done) return;
    done = true;
    if (timeBeginPeriod(1) == TIMERR_NOERROR) {
        win.timerRaised = true;
        std::atexit(endTimer);
    }
    win.instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    type.lpfnWndProc = windowProc;
    type.hInstance = win.instance;
    type.hIcon = LoadIconW(win.instance, MAKEINTRESOURCEW(kIconResource));
    type.hIconSm = type.hIcon;
    type.hCursor = LoadCursor(nullptr, IDC_ARROW);
    type.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    type.lpszClassName = kClassName;
    if (!RegisterClassExW(&type)) cannotShow(lastError().c_str());
}

// The scale for a model client area of width x height on the monitor whose
// full rectangle is given: --scale auto's, or the one asked for as far as
// the window fits; a scale that does not fit is said once.
int32_t windowScale(int32_t width, int32_t height, const RECT &monitor) {
    const int32_t screenW = monitor.right - monitor.left, screenH = monitor.bottom - monitor.top;
    if (win.asked == DESKTOP_SCALE_AUTO) return DESKTOP_autoScale(std::min(width, height), screenW, screenH);
    const Borders b = frameOf();
    char note[200];
    const int32_t scale =
        DESKTOP_fitScale(win.asked, width, height, b.left + b.right, b.top + b.bottom, screenW, screenH, note, sizeof note);
    if (note[0] && !win.fitSaid) say(note);
    win.fitSaid = win.fitSaid || note[0];
    return scale;
}

RECT primaryMonitor() { return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

// On a monitor of another DPI the scale is chosen again from that monitor's
// size, whole pixels as always, and the window keeps its centre. Windows'
// suggested rectangle would stretch the picture by the ratio of the DPIs.
void monitorChanged() {
    if (!win.window || win.fullscreen) return;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(win.window, MONITOR_DEFAULTTONEAREST), &monitor)) return;
    HOST_RECT model{}, client{};
    if (!HOST_windowRect(&model) || !HOST_clientRect(&client)) return;
    const int32_t scale = windowScale(client.right, client.bottom, monitor.rcMonitor);
    win.scale = scale;
    const RECT r = realOuter(model);
    placeWindow(nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);
}

// --- Sound --------------------------------------------------------------------

// Fills one buffer from the image, looping or to its end, then silence.
void fill(SoundBuffer *buffer) {
    std::lock_guard<std::mutex> hold(win.soundLock);
    uint8_t *to = reinterpret_cast<uint8_t *>(buffer->samples);
    WAVDATA_fillThrough(win.louder ? &win.limiter : nullptr, win.samples, win.sampleBytes, win.loop, &win.position,
                        &win.finished, to, kSoundBufferSamples * 2);
}

// The device is gone: the show goes on without sound, and says so once.
void lostSound() {
    {
        std::lock_guard<std::mutex> hold(win.soundLock);
        win.samples = nullptr;
        win.finished = true;
    }
    if (!win.silent) say("plovdemo: warning: the sound device went away; the show goes on without sound\n");
    win.silent = true;
}

// Keeps every buffer queued: each one played comes back, is refilled and
// written again, as SDL's callback is called.
void feed() {
    while (!win.quitFeeder) {
        WaitForSingleObject(win.bufferDone, 50);
        for (SoundBuffer &buffer : win.buffers) {
            if (win.quitFeeder || win.silent) break;
            if ((buffer.header.dwFlags & WHDR_DONE) == 0) continue;
            fill(&buffer);
            buffer.header.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
            if (waveOutWrite(win.device, &buffer.header, sizeof buffer.header) != MMSYSERR_NOERROR) lostSound();
        }
    }
}

void stopFeeder() {
    if (!win.device) return;
    win.quitFeeder = true;
    if (win.feeder.joinable()) win.feeder.join();
    waveOutReset(win.device);
    for (SoundBuffer &buffer : win.buffers) waveOutUnprepareHeader(win.device, &buffer.header, sizeof buffer.header);
    waveOutClose(win.device);
    win.device = nullptr;
}

bool openAudio() {
    if (win.device) return true;
    if (win.audioFailed) return false;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = HOST_soundRate;
    format.wBitsPerSample = 16;  // little-endian, the WAV image's byte order
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = HOST_soundRate * 2;
    win.bufferDone = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    const MMRESULT opened = win.bufferDone ? waveOutOpen(&win.device, WAVE_MAPPER, &format,
                                                         reinterpret_cast<DWORD_PTR>(win.bufferDone), 0, CALLBACK_EVENT)
                                           : MMSYSERR_NOMEM;
    if (opened != MMSYSERR_NOERROR) {
        char cause[MAXERRORLENGTH] = "";
        waveOutGetErrorTextA(opened, cause, sizeof cause);
        char line[512];
        std::snprintf(line, sizeof line, "plovdemo: warning: no sound, no audio device opens: %s\n", cause);
        say(line);
        win.device = nullptr;
        win.audioFailed = true;
        return false;
    }
    for (SoundBuffer &buffer : win.buffers) {
        buffer.header.lpData = reinterpret_cast<LPSTR>(buffer.samples);
        buffer.header.dwBufferLength = sizeof buffer.samples;
        waveOutPrepareHeader(win.device, &buffer.header, sizeof buffer.header);
        buffer.header.dwFlags |= WHDR_DONE;  // free to fill
    }
    win.quitFeeder = false;
    win.feeder = std::thread(feed);
    // Joined before the thread's record goes, which would end the program.
    static const bool joinAtExit = (std::atexit(stopFeeder), true);
    (void)joinAtExit;
    SetEvent(win.bufferDone);
    return true;
}

// Runs before main: where the program's lines go is settled before it prints.
[[maybe_unused]] const bool outputAttached = (WINOUT_attach(), true);

}  // namespace

int32_t DESKTOP_saverList(bool) {
    std::fputs("plovdemo: --install-saver and --uninstall-saver change XScreenSaver's list, which Windows does not "
               "have: right-click plovdemo.scr and choose Install\n", stderr);
    return 2;
}

bool DESKTOP_configure(const DESKTOP_OPTIONS *options) {
    if (!options || win.window) return false;
    const bool scaleOk = options->scale == DESKTOP_SCALE_AUTO || (options->scale >= 1 && options->scale <= DESKTOP_SCALE_MAX);
    const bool iconOk = !options->icon || (options->iconWidth > 0 && options->iconHeight > 0 &&
                                           options->iconWidth <= 1024 && options->iconHeight <= 1024);
    const bool volumeOk = options->volumeDb >= DESKTOP_VOLUME_MIN && options->volumeDb <= DESKTOP_VOLUME_MAX;
    if (!scaleOk || !iconOk || !volumeOk) return false;
    const HWND parent = reinterpret_cast<HWND>(static_cast<uintptr_t>(options->saverWindow));
    if (options->saver == SAVER_PREVIEW && !IsWindow(parent)) {
        std::fprintf(stderr, "plovdemo: /p names no window: %llu\n", static_cast<unsigned long long>(options->saverWindow));
        return false;
    }
    if (options->saver != 0 && options->saver != SAVER_SHOW && options->saver != SAVER_PREVIEW) return false;
    if (options->window != 0 || options->root) {
        // An X window id means nothing here; drawing into a window of its own
        // instead would hide the mistake.
        std::fprintf(stderr, "plovdemo: --window-id and --root name an X window, which Windows does not have\n");
        return false;
    }
    win.louder = options->volumeDb != 0.0;
    if (win.louder) LIMITER_init(&win.limiter, options->volumeDb, -1.0, HOST_soundRate);
    // The icon comes from the program's resources, where Explorer finds it too.
    win.scale = options->scale;
    win.asked = options->scale;
    win.startFullscreen = options->fullscreen;
    win.silent = options->mute;
    win.keys = options->keys ? options->keys : "";
    win.saver = options->saver;
    win.parent = options->saver == SAVER_PREVIEW ? parent : nullptr;
    return true;
}

void HOSTWIN_frame(HOSTWIN_FRAME *frame) {
    const Borders b = frameOf();
    *frame = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), b.left, b.top, b.right, b.bottom};
}

// The model's placements, scaled about the client area's centre. Fullscreen
// keeps the model but takes no placement: no snap-back there.
bool HOSTWIN_place(const HOSTWIN_PLACE *place) {
    if (place->create) {
        if (win.window) return true;  // one window per process
        initVideo();
        // The show makes the window as large as the client area it wants,
        // and then grows it by the frame: the scale is chosen for that size.
        win.scale = windowScale(place->outer.right - place->outer.left, place->outer.bottom - place->outer.top,
                                primaryMonitor());
        const RECT r = realOuter(place->outer);
        wchar_t name[64] = L"";
        MultiByteToWideChar(CP_UTF8, 0, place->title ? place->title : "", -1, name, 64);
        if (win.saver == SAVER_SHOW) {
            // Above everything, over every monitor; the model's placements go unheeded as in fullscreen.
            win.fullscreen = true;
            win.window = CreateWindowExW(WS_EX_TOPMOST, kClassName, name, WS_POPUP, GetSystemMetrics(SM_XVIRTUALSCREEN),
                                         GetSystemMetrics(SM_YVIRTUALSCREEN), GetSystemMetrics(SM_CXVIRTUALSCREEN),
                                         GetSystemMetrics(SM_CYVIRTUALSCREEN), nullptr, nullptr, win.instance, nullptr);
        } else if (win.saver == SAVER_PREVIEW) {
            win.fullscreen = true;
            RECT area{};
            GetClientRect(win.parent, &area);
            win.window = CreateWindowExW(0, kClassName, name, WS_CHILD, 0, 0, area.right, area.bottom, win.parent,
                                         nullptr, win.instance, nullptr);
        } else {
            win.window = CreateWindowExW(kWindowExStyle, kClassName, name, kWindowStyle, r.left, r.top,
                                         r.right - r.left, r.bottom - r.top, nullptr, nullptr, win.instance, nullptr);
        }
        if (!win.window) cannotShow(lastError().c_str());
        win.dc = GetDC(win.window);
        SetStretchBltMode(win.dc, COLORONCOLOR);  // a scaled pixel is a sharp block
        return true;
    }
    if (!win.window) return false;
    if (!win.fullscreen) {
        const RECT r = realOuter(place->outer);
        placeWindow(nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);
    }
    if (place->shown && !IsWindowVisible(win.window)) {
        ShowWindow(win.window, win.saver == SAVER_PREVIEW ? SW_SHOWNA : SW_SHOWNORMAL);
        if (win.startFullscreen) {
            win.startFullscreen = false;
            setFullscreen(true);
        }
        if (win.saver != SAVER_PREVIEW) SetForegroundWindow(win.window);
        UpdateWindow(win.window);
    }
    return true;
}

namespace {

// Dispatches what the window has waiting until the window procedure has
// queued a message for the show.
void dispatchWaiting() {
    MSG msg;
    while (win.queue.empty() && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            win.queue.push_back({HOST_MSG_DESTROY, 0});
            break;
        }
        // Translation into character messages has no reader: keys are read
        // as virtual-key codes.
        DispatchMessageW(&msg);
    }
}

}  // namespace

bool HOST_peekMessage(HOST_MESSAGE *message) {
    if (!message) return false;
    // Called again with nothing presented in between, the caller is idle (the
    // show's pause loop): wait briefly for the next event instead of spinning.
    if (!win.presented && win.queue.empty()) MsgWaitForMultipleObjects(0, nullptr, FALSE, kIdleWaitMillis, QS_ALLINPUT);
    win.presented = false;
    dispatchWaiting();
    if (win.parent && !IsWindow(win.parent)) win.queue.push_back({HOST_MSG_DESTROY, 0});
    // Minimised, the show waits here as its pause waits: no frame is drawn,
    // the music loops on the feeding thread, and when the window is shown
    // again the show goes on where it was. A message for the show (the
    // window closed from the task bar) ends the wait too.
    while (win.queue.empty() && win.window && IsIconic(win.window)) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT);
        dispatchWaiting();
    }
    if (win.queue.empty()) return false;
    *message = win.queue.front();
    win.queue.pop_front();
    return true;
}

bool HOST_present(const HOST_FRAME *frame) {
    if (!win.window || !frame || !frame->pixels || frame->width <= 0 || frame->height <= 0) return false;
    if (frame->width != win.bitsWidth || frame->height != win.bitsHeight) {
        win.bits.assign(static_cast<size_t>(frame->width) * static_cast<size_t>(frame->height), 0);
        win.bitsWidth = frame->width;
        win.bitsHeight = frame->height;
        BITMAPINFOHEADER &header = win.info.bmiHeader;
        header.biSize = sizeof header;
        header.biWidth = frame->width;
        header.biHeight = -frame->height;  // negative: top row first
        header.biPlanes = 1;
        header.biBitCount = 32;            // blue, green, red, unused: 0x00RRGGBB in memory
        header.biCompression = BI_RGB;
        win.shrunk.assign(win.bits.size(), 0);
    }
    if (!BITMAP_takeTexture(frame, win.bits.data(), frame->width * 4)) return false;
    win.presented = true;
    redraw();
    return true;
}

uint32_t HOST_ticks() { return timeGetTime(); }

void HOST_sleep(uint32_t millis) { Sleep(millis); }

// Windows keeps the same display count, for the pointer over our window.
int32_t HOST_showCursor(bool show) { return ShowCursor(show ? TRUE : FALSE); }

// In the model's coordinates: the model client area's position plus the
// picture pixel under the real pointer.
bool HOST_pointerPosition(int32_t *screenX, int32_t *screenY) {
    if (!screenX || !screenY) return false;
    POINT at{};
    if (!GetCursorPos(&at)) return false;
    HOST_RECT model{};
    if (!win.window || !HOST_windowRect(&model)) {
        *screenX = at.x;
        *screenY = at.y;
        return true;
    }
    const Borders b = frameOf();
    const Picture p = picture();
    POINT origin{p.rect.left, p.rect.top};
    ClientToScreen(win.window, &origin);
    *screenX = model.left + b.left + floorDiv((int64_t{at.x} - origin.x) * p.shrink, p.scale);
    *screenY = model.top + b.top + floorDiv((int64_t{at.y} - origin.y) * p.shrink, p.scale);
    return true;
}

bool HOST_playSound(const uint8_t *image, int32_t bytes, bool loop) {
    const uint8_t *samples = nullptr;
    int32_t sampleBytes = 0;
    if (!WAVDATA_findSamples(image, bytes, &samples, &sampleBytes)) return false;
    if (win.silent) {  // as if played: a single playback takes its time
        if (!loop) Sleep(static_cast<DWORD>(int64_t{sampleBytes} * 1000 / (2 * HOST_soundRate)));
        return true;
    }
    if (!openAudio()) return false;
    {
        std::lock_guard<std::mutex> hold(win.soundLock);
        win.samples = samples;
        win.sampleBytes = sampleBytes;
        win.position = 0;
        win.loop = loop;
        win.finished = false;
    }
    if (loop) return true;
    // A device that goes away ends the wait too.
    for (bool done = false; !done;) {
        Sleep(5);
        std::lock_guard<std::mutex> hold(win.soundLock);
        done = win.finished || win.silent;
    }
    HOST_stopSound();
    return true;
}

void HOST_stopSound() {
    // Once the lock is ours no copy is running, and the next finds no image:
    // the caller may rewrite the image after this returns.
    std::lock_guard<std::mutex> hold(win.soundLock);
    win.samples = nullptr;
    win.sampleBytes = 0;
    win.position = 0;
}
