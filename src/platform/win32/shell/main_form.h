// MainForm: the hatch window on Win32 — the form with its panels and native controls, laid
// out for the window's DPI, and the FormHost that TForm1 drives. Every window event is handed
// to the TForm1 handler of the same name; the paint box shows TForm1's canvas as it is.
#pragma once
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <array>
#include <functional>
#include <vector>

#include "app/form_host.h"

class TForm1;

class MainForm : public FormHost {
public:
    explicit MainForm(HINSTANCE instance);
    ~MainForm() override;
    MainForm(const MainForm&) = delete;
    MainForm& operator=(const MainForm&) = delete;

    // Creates the hidden window with all its controls; false when Windows refused.
    bool Create();
    // Events go to `form` from now on (nullptr: nowhere).
    void Attach(TForm1* form) { form_ = form; }
    void Show(int cmdShow);
    HWND Hwnd() const { return hwnd_; }
    HWND Control(Ctl c) const { return ctl_[size_t(c)]; }

    // Key preview and wheel routing, before the message is dispatched. True when the message
    // was consumed and must not be dispatched.
    bool PreTranslate(MSG& msg);

    // --- FormHost ---
    std::u16string GetText(Ctl c) override;
    void SetText(Ctl c, std::u16string_view text) override;
    void SetItems(Ctl c, const std::vector<std::u16string>& items) override;
    int GetItemIndex(Ctl c) override;
    void SetItemIndex(Ctl c, int index) override;
    bool GetChecked(Ctl c) override;
    void SetChecked(Ctl c, bool checked) override;
    void SetEnabled(Ctl c, bool enabled) override;
    void GetPaintBoxSize(int& width, int& height) override;
    void PresentPaintBox() override;
    void PresentPaintBoxPart(int left, int top, int right, int bottom) override;
    ScreenPoint CursorPos() override;
    ScreenRect ControlScreenRect(Ctl c) override;
    WindowBounds GetWindowBounds() override;
    void SetWindowBounds(const WindowBounds& b) override;
    void CloseWindow() override;
    void ShowMessage(std::u16string_view text) override;
    std::u16string ErrorText(const std::error_code& error) override;
    bool EscDown() override;
    bool CloseRequested() override;
    void DiscardQueuedUndoKeys() override;
    bool ChooseColour(uint32_t& rgb, std::array<uint32_t, 16>& custom) override;
    void Repaint(Ctl c) override;

private:
    static constexpr size_t kCtlCount = size_t(Ctl::ComboBox10) + 1;

    static LRESULT CALLBACK FormProc(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK PanelProc(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK PaintBoxProc(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK MemoProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

    // Calls a TForm1 handler. While one runs, messages Windows sends meanwhile must not
    // start another: a resize waits for the handler's end, and so does a close.
    void Run(const std::function<void()>& handler);
    LRESULT OnFormMessage(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT OnPaintBoxMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    void OnCommand(int id, int code);
    void CreateControls();
    void CreatePanels();
    void CreateSettingsBoxes();
    void CreateHelp();
    void CreateTips();   // a tooltip on each control that has a hint
    void ConfigureBoxes();
    void ApplyFont();
    void Layout();
    // After a change of the window's size: the new layout, the preview at its new size, and
    // all of it painted at once.
    void Resized();
    SIZE MinClientSize() const;   // the least client area, in pixels at this DPI
    // The least window size a drag may reach.
    void LimitTrackSize(MINMAXINFO& mmi) const;
    void Blit(HDC dc);
    // The pattern list's entries: a picture drawn by the pattern engine at this DPI, the name.
    void DrawPatternItem(const DRAWITEMSTRUCT& d);
    int Scale(int v) const { return MulDiv(v, int(dpi_), 96); }
    HWND Ctrl(Ctl c) const { return ctl_[size_t(c)]; }
    bool Owns(HWND h) const;
    HWND MakeChild(Ctl c, const wchar_t* cls, const wchar_t* text, DWORD style, DWORD exStyle,
                   HWND parent);

    HINSTANCE instance_;
    HWND hwnd_ = nullptr;
    HWND panel1_ = nullptr, panel2_ = nullptr;   // the preview side; the OK/Cancel bar
    std::array<HWND, kCtlCount> ctl_{};
    std::vector<HWND> captions_;   // the labels beside the boxes in Panel4
    TForm1* form_ = nullptr;
    UINT dpi_ = 96;
    HFONT font_ = nullptr;
    HWND lastFocus_ = nullptr;
    HWND focusBeforeDisable_ = nullptr;   // the control that lost focus when a hatch disabled it
    bool closed_ = false;
    int busy_ = 0;                  // nesting depth of TForm1 handlers
    bool closeRequested_ = false;   // seen while busy; the request itself is still queued
    bool closeDeferred_ = false;    // a WM_CLOSE that arrived while busy, to be sent again
    bool resizeDeferred_ = false;
    DWORD lastClosePeek_ = 0;
    bool trackingLeave_ = false;   // TrackMouseEvent asked for WM_MOUSELEAVE
    HBRUSH swatch_ = nullptr;      // the fill colour's swatch
    HWND tips_ = nullptr;          // the controls' tooltips
    COLORREF swatchColour_ = 0;
};
