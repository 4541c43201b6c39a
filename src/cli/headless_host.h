// A FormHost in memory: the window's controls as plain values, a paint box of a chosen size,
// a scripted Esc key. nurihatch-cli drives TForm1 through it, and so do the tests.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/form_host.h"
#include "util/text_unit.h"

class HeadlessHost : public FormHost {
public:
    HeadlessHost(int paintBoxWidth, int paintBoxHeight) : w_(paintBoxWidth), h_(paintBoxHeight) {}

    std::u16string GetText(Ctl c) override { return text[c]; }
    void SetText(Ctl c, std::u16string_view t) override {
        text[c] = std::u16string(t);
        if (c == Ctl::LabelM) statusLog.push_back(text[c]);
    }
    void SetItems(Ctl c, const std::vector<std::u16string>& v) override { items[c] = v; }
    int GetItemIndex(Ctl c) override { return index.count(c) ? index[c] : -1; }
    void SetItemIndex(Ctl c, int i) override {
        const bool inside = i >= 0 && i < static_cast<int>(items[c].size());
        index[c] = inside ? i : -1;   // an index outside the list selects nothing
    }
    bool GetChecked(Ctl c) override { return checked[c]; }
    void SetChecked(Ctl c, bool on) override { checked[c] = on; }
    void SetEnabled(Ctl c, bool on) override { enabled[c] = on; }

    void GetPaintBoxSize(int& width, int& height) override {
        width = w_;
        height = h_;
    }
    void PresentPaintBox() override { ++presented; }
    void PresentPaintBoxPart(int left, int top, int right, int bottom) override {
        ++presentedParts;
        lastPart = {left, top, right - 1, bottom - 1};
    }

    ScreenPoint CursorPos() override { return cursor; }
    // The paint box sits at the screen's origin, the settings column to its right.
    ScreenRect ControlScreenRect(Ctl c) override {
        if (c == Ctl::PaintBox1) return {0, 0, w_ - 1, h_ - 1};
        if (c == Ctl::Panel3) return {w_, 0, w_ + 193, h_ - 1};
        return {};
    }
    WindowBounds GetWindowBounds() override { return bounds; }
    void SetWindowBounds(const WindowBounds& b) override { bounds = b; }
    void CloseWindow() override { closed = true; }

    bool ChooseColour(uint32_t& rgb, std::array<uint32_t, 16>& custom) override {
        ++colourDialogs;
        if (!chooseColour) return false;   // as if cancelled
        return chooseColour(rgb, custom);
    }
    void Repaint(Ctl c) override { ++repaints[c]; }

    void ShowMessage(std::u16string_view t) override { messages.emplace_back(t); }
    std::u16string ErrorText(const std::error_code& e) override { return Utf8ToUtf16(e.message()); }

    bool EscDown() override {
        ++escPolls;
        return esc && esc(escPolls);
    }
    bool CloseRequested() override { return closeRequest && closeRequest(); }
    void DiscardQueuedUndoKeys() override {
        ++escDiscards;
        std::erase_if(keyQueue, [](int k) { return k == 0x1B || k == 0x2E || k == 0x5A; });
    }

    void Resize(int width, int height) {
        w_ = width;
        h_ = height;
    }

    std::map<Ctl, std::u16string> text;
    std::map<Ctl, std::vector<std::u16string>> items;
    std::map<Ctl, int> index;
    std::map<Ctl, bool> checked, enabled;
    std::vector<std::u16string> statusLog;   // every status text in order
    std::vector<std::u16string> messages;    // every message box in order
    ScreenPoint cursor{0, 0};
    WindowBounds bounds;
    bool closed = false;
    int presented = 0;
    int presentedParts = 0;   // presentations of a part alone, the last one's pixels
    ScreenRect lastPart;
    // Esc as a function of the poll count (1 for the first poll), e.g. "down from the 100th on".
    std::function<bool(long)> esc;
    long escPolls = 0;
    int escDiscards = 0;
    std::function<bool()> closeRequest;
    // The colour dialog's answer: set the colour and return true for OK.
    std::function<bool(uint32_t&, std::array<uint32_t, 16>&)> chooseColour;
    int colourDialogs = 0;
    std::map<Ctl, int> repaints;
    // Keys pressed while TForm1 was busy, waiting to be delivered.
    std::vector<int> keyQueue;

private:
    int w_, h_;
};
