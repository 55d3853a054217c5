// The web host's driver of the contract test, in a page of its own
// (tests/web/contract.html) that the browser test opens in Chromium, Firefox
// and WebKit (tests/web/contract.mjs). The user's keys and pointer moves are
// DOM events sent where a real key or mouse sends them (the focused element,
// whence they reach the host's listeners on the window), and what the window
// shows is read back from the canvas. The page's canvas is the whole screen
// and has no window around it to move or size: drag answers that it cannot,
// and that case skips. The real input of each engine (the browser's own key
// and mouse events) is the page tests' part (page.test.mjs, keys.mjs).
//
// Its main runs the cases as any GoogleTest program does and hands each
// result to the page (Module.contract), where the browser test reads them.
#include "tests/platform/contract.h"

#include <emscripten.h>
#include <gtest/gtest.h>

#include <string>

namespace {

EM_JS(void, contractweb_press, (const char *key, const char *code), {
    var target = document.activeElement || document.body;
    target.dispatchEvent(new KeyboardEvent('keydown', { key: UTF8ToString(key), code: UTF8ToString(code),
                                                        bubbles: true, cancelable: true }));
});

// A mouse over the middle of canvas pixel (x, y), wherever the canvas is laid out.
EM_JS(int32_t, contractweb_point, (int32_t x, int32_t y), {
    var canvas = Module['canvas'];
    if (!canvas) return 0;
    var box = canvas.getBoundingClientRect();
    if (box.width <= 0 || box.height <= 0) return 0;
    window.dispatchEvent(new PointerEvent('pointermove', {
        pointerType: 'mouse', bubbles: true,
        clientX: box.left + (x + 0.5) * box.width / canvas.width,
        clientY: box.top + (y + 0.5) * box.height / canvas.height }));
    return 1;
});

// 0x00RRGGBB of canvas pixel (x, y), or -1 when it cannot be read.
EM_JS(int32_t, contractweb_shown, (int32_t x, int32_t y), {
    var canvas = Module['canvas'];
    if (!canvas || x < 0 || y < 0 || x >= canvas.width || y >= canvas.height) return -1;
    var p = canvas.getContext('2d').getImageData(x, y, 1, 1).data;
    return p[0] << 16 | p[1] << 8 | p[2];
});

// outcome: "passed", "failed" or "skipped"; text: what the case said.
EM_JS(void, contractweb_result, (const char *name, const char *outcome, const char *text), {
    Module['contract'].results.push({ name: UTF8ToString(name), outcome: UTF8ToString(outcome), text: UTF8ToString(text) });
});

EM_JS(void, contractweb_done, (int32_t status), { Module['contract'].status = status; });

void reset() {}

// The DOM's key and code values of a key as the user presses it.
struct WebKey { int32_t key; const char *name, *code; };
constexpr WebKey kWebKeys[] = {
    {' ', " ", "Space"}, {27, "Escape", "Escape"}, {CONTRACT_keyF1, "F1", "F1"},
};

bool press(int32_t key) {
    for (const WebKey &k : kWebKeys)
        if (k.key == key) {
            contractweb_press(k.name, k.code);
            return true;
        }
    const char name[2] = {static_cast<char>(key), '\0'};
    const std::string code = key >= '0' && key <= '9' ? std::string("Digit") + name
                                                      : std::string("Key") + static_cast<char>(key - 'a' + 'A');
    contractweb_press(name, code.c_str());
    return true;
}

bool drag() { return false; }  // the canvas is the screen: no window to move or size

bool point(int32_t x, int32_t y) { return contractweb_point(x, y) != 0; }

bool shown(int32_t x, int32_t y, uint32_t *pixel) {
    const int32_t read = contractweb_shown(x, y);
    if (read < 0) return false;
    *pixel = static_cast<uint32_t>(read);
    return true;
}

constexpr CONTRACT_DRIVER kDriver{"web", reset, press, drag, point, shown};

// Each case's end as the page reads it, with the lines its failures or skip printed.
class Reporter : public testing::EmptyTestEventListener {
    void OnTestPartResult(const testing::TestPartResult &part) override {
        if (!text.empty()) text += "\n";
        text += std::string(part.file_name() ? part.file_name() : "") + ":" + std::to_string(part.line_number()) + ": " +
                part.message();
    }
    void OnTestEnd(const testing::TestInfo &info) override {
        const testing::TestResult &result = *info.result();
        const char *outcome = result.Skipped() ? "skipped" : result.Failed() ? "failed" : "passed";
        contractweb_result((std::string(info.test_suite_name()) + "." + info.name()).c_str(), outcome, text.c_str());
        text.clear();
    }
    std::string text;
};

}  // namespace

const CONTRACT_DRIVER *CONTRACT_driver() { return &kDriver; }

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new Reporter);  // GoogleTest owns it
    const int status = RUN_ALL_TESTS();
    contractweb_done(status);
    return status;
}
