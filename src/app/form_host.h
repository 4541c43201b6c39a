// FormHost: everything TForm1 needs from its window. The Win32 shell implements it with real
// controls; the headless host of nurihatch-cli and the tests implement it in memory.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// The window's controls, by their names in the form.
enum class Ctl {
    Button1,
    Button2,   // OK, Cancel
    Panel3,
    Panel4,      // settings column; hatch settings
    PaintBox1,   // the preview
    LabelM,
    LabelN,   // status message; counters
    ComboBox1,
    ComboBox2,   // line colour, line type (fixed lists)
    CheckBox2,
    CheckBox3,
    CheckBox4,   // cross hatch; hide hatch lines; hide non-solid lines
    CheckBox5,
    CheckBox6,   // ends on the lines ("端点を図形に合わせる"); texts as islands ("文字を避ける")
    Edit1,
    Edit2,   // spacings
    ComboBox4,
    ComboBox5,   // angles (editable lists)
    Memo1,       // help text
    Edit3,       // gap tolerance "隙間", paper mm
    CheckBox7,   // live preview "プレビュー"
    ComboBox6,   // what a click makes: "ハッチ" or "塗りつぶし"
    Button3,     // the fill's colour: its caption names it, a click opens the colour dialog
    Panel5,      // a swatch painted in the fill's colour beside it
    CheckBox8,   // "面積を記入": the area written as a text
    CheckBox9,   // "帖": the area in 帖 too
    ComboBox7,   // the pattern list, each entry with its picture
    Edit4,       // the pattern's scale "倍率"
    Edit5,       // the pattern's angle, degrees
    CheckBox10,  // "実寸": pattern sizes in real millimetres
    ComboBox8,   // the hatch origin: "自動", "クリック点", "図面原点", "基点"
    Button4,     // "基点": the next click on the preview picks the origin
    Button5,     // "揃える": the next click on a hatch line takes its lines over
    Edit6,       // "線間隔" of ２線 and ３線
    Edit7,       // "横ピッチ" of 馬目地 (its 縦ピッチ is the spacing box)
    ComboBox9,   // island style: "通常", "外側", "無視"
    CheckBox11,  // "既存ハッチを置き換え"
    ComboBox10,  // the hatch's layer: "書込レイヤ" or a fixed layer group and layer
};

struct ScreenPoint {
    int x = 0, y = 0;
};

// A control's rectangle in screen pixels; right and bottom are the last pixel inside.
struct ScreenRect {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool Contains(ScreenPoint p) const {   // edges included
        return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
    }
};

struct WindowBounds {
    int left = 0, top = 0, width = 0, height = 0;
};

class FormHost {
public:
    virtual ~FormHost() = default;

    virtual std::u16string GetText(Ctl c) = 0;
    // Labels are repainted at once, so each status text shows while the next step runs.
    virtual void SetText(Ctl c, std::u16string_view text) = 0;
    virtual void SetItems(Ctl c, const std::vector<std::u16string>& items) = 0;
    virtual int GetItemIndex(Ctl c) = 0;               // -1: nothing selected
    virtual void SetItemIndex(Ctl c, int index) = 0;   // an index outside the list selects nothing
    virtual bool GetChecked(Ctl c) = 0;
    virtual void SetChecked(Ctl c, bool checked) = 0;   // fires no handler
    virtual void SetEnabled(Ctl c, bool enabled) = 0;

    // The paint box in device pixels; TForm1 keeps a canvas of this size.
    virtual void GetPaintBoxSize(int& width, int& height) = 0;
    // Shows TForm1's paint-box canvas now, without waiting for the message loop.
    virtual void PresentPaintBox() = 0;
    // The same for the pixels left..right-1 x top..bottom-1 alone, all that changed.
    virtual void PresentPaintBoxPart(int left, int top, int right, int bottom) {
        (void)left, (void)top, (void)right, (void)bottom;
        PresentPaintBox();
    }

    virtual ScreenPoint CursorPos() = 0;
    virtual ScreenRect ControlScreenRect(Ctl c) = 0;   // Panel3 and PaintBox1 are asked for
    virtual WindowBounds GetWindowBounds() = 0;
    virtual void SetWindowBounds(const WindowBounds& b) = 0;
    virtual void CloseWindow() = 0;   // ends with TForm1::FormClose

    // The system's colour dialog, opened at `rgb` (0x00BBGGRR) with `custom` as its custom
    // colours; false when the user cancelled. Both are updated on OK.
    virtual bool ChooseColour(uint32_t& rgb, std::array<uint32_t, 16>& custom) = 0;
    // Repaints a control whose picture follows the form's state (the colour swatch).
    virtual void Repaint(Ctl c) = 0;

    // A message box over the window with an OK button; returns when the user has closed it.
    virtual void ShowMessage(std::u16string_view text) = 0;
    // The system's own words for an error.
    virtual std::u16string ErrorText(const std::error_code& error) = 0;

    // Asynchronous state of the Esc key.
    virtual bool EscDown() = 0;
    // True while the user has asked to close the window (title-bar button, Alt+F4) and the
    // request waits for the current processing to end.
    virtual bool CloseRequested() = 0;
    // Drops the Esc, Delete and Ctrl+Z presses still queued for the window: keys pressed
    // while it was busy must not undo once it is idle again.
    virtual void DiscardQueuedUndoKeys() = 0;
};
