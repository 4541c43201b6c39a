// MainForm's message handling: the key preview and the wheel, the window procedures of the
// form, its panels, the paint box and the help, and the paint box's picture on the screen.
// Every event goes to the TForm1 handler of the same name, through Run.
#include "platform/win32/shell/main_form.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <exception>
#include <new>
#include <string>
#include <string_view>

#include "app/hatch_window.h"
#include "app/status_texts.h"
#include "hatch/pattern_picture.h"
#include "render/canvas.h"
#include "platform/win32/shell/main_form_common.h"
#include "util/text_unit.h"

using namespace shell;

namespace {

constexpr COLORREF kBackColor = 0xFFFFFF;   // around a canvas smaller than its box

// An exception's text for the status line. Ours are UTF-8, the runtime's system messages come
// in the ANSI code page; a message's line breaks become spaces.
std::u16string WhatText(const char* what) {
    const std::string_view w(what ? what : "");
    bool utf8 = true;
    for (size_t i = 0, n; utf8 && i < w.size(); i += n) {
        char32_t cp;
        size_t valid;
        n = DecodeUtf8At(w, i, cp, valid);
        utf8 = n != 0;
    }
    std::u16string t;
    if (utf8) {
        t = Utf8ToUtf16(w);
    } else if (const int n = MultiByteToWideChar(CP_ACP, 0, w.data(), int(w.size()), nullptr, 0)) {
        std::wstring ws(size_t(n), L'\0');
        MultiByteToWideChar(CP_ACP, 0, w.data(), int(w.size()), ws.data(), n);
        t = U16(ws.data(), ws.size());
    }
    for (char16_t& c : t)
        if (c < 0x20) c = u' ';
    const size_t from = t.find_first_not_of(u' '), to = t.find_last_not_of(u' ');
    return from == std::u16string::npos ? std::u16string() : t.substr(from, to - from + 1);
}

std::u16string FailureText(const std::exception_ptr& e) {
    const std::u16string s = status::kFailed;
    try {
        std::rethrow_exception(e);
    } catch (const std::bad_alloc&) {
        return s + u"：" + status::kNoMemory;
    } catch (const std::exception& x) {
        const std::u16string what = WhatText(x.what());
        if (!what.empty()) return s + u"：" + what;
    } catch (...) {}
    return s;
}

// Exceptions must not cross a window procedure: a handler that fails leaves the window as it
// is and says so in the status line.
template <class F>
void Guard(FormHost& host, F&& f) noexcept {
    try {
        f();
    } catch (...) {
        try {
            host.SetText(Ctl::LabelM, FailureText(std::current_exception()));
        } catch (...) {}   // not even that: the window stays as it is
    }
}

// Mouse buttons and modifiers of a mouse message as TForm1 counts them.
int MouseState(WPARAM wp, bool dbl) {
    int s = 0;
    if (wp & MK_LBUTTON) s |= kMouseLeft;
    if (wp & MK_RBUTTON) s |= kMouseRight;
    if (wp & MK_MBUTTON) s |= kMouseMiddle;
    if (dbl) s |= kMouseDouble;
    if (wp & MK_SHIFT) s |= kMouseShift;
    if (GetKeyState(VK_MENU) < 0) s |= kMouseAlt;
    if (wp & MK_CONTROL) s |= kMouseCtrl;
    return s;
}

}   // namespace

void MainForm::Run(const std::function<void()>& handler) {
    if (!form_) return;
    ++busy_;
    Guard(*this, handler);
    if (--busy_ > 0) return;
    closeRequested_ = false;
    if (resizeDeferred_ && hwnd_) {
        resizeDeferred_ = false;
        Resized();
    }
    if (closeDeferred_ && hwnd_) {
        closeDeferred_ = false;
        SendMessageW(hwnd_, WM_CLOSE, 0, 0);
    }
}

bool MainForm::Owns(HWND h) const { return hwnd_ && h && (h == hwnd_ || IsChild(hwnd_, h)); }

bool MainForm::PreTranslate(MSG& msg) {
    if (!form_ || !Owns(msg.hwnd)) return false;
    // With no control focused (the focused one was disabled during a hatch), keys come to the
    // active window as system keys; without Alt they are ordinary keys all the same.
    const bool plainSysKey = msg.message == WM_SYSKEYDOWN && !(msg.lParam & (LPARAM(1) << 29));
    if (msg.message == WM_KEYDOWN || plainSysKey) {
        // Key preview: the form sees the key first; a key it sets to 0 reaches no control.
        int key = int(msg.wParam);
        Run([&] {
            form_->FormKeyDown(key, GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0);
        });
        return key == 0;
    }
    if (msg.message == WM_MOUSEWHEEL) {
        const int delta = GET_WHEEL_DELTA_WPARAM(msg.wParam);
        if (delta == 0) return false;
        bool handled = false;
        const ScreenPoint pos{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
        Run([&] { handled = form_->FormMouseWheel(delta < 0, pos); });
        return handled;
    }
    return false;
}

// --- window procedures -----------------------------------------------------------------------

LRESULT CALLBACK MainForm::FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<MainForm*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg == WM_NCCREATE) {
        self = static_cast<MainForm*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->hwnd_ = hwnd;
    }
    if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
    const LRESULT r = self->OnFormMessage(msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        self->ctl_.fill(nullptr);
        self->captions_.clear();
        self->panel1_ = self->panel2_ = nullptr;
    }
    return r;
}

LRESULT MainForm::OnFormMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_SIZE:
            // A minimised window keeps its layout and its view.
            if (wp == SIZE_MINIMIZED) return 0;
            if (busy_ > 0) {
                resizeDeferred_ = true;   // the handler that runs still uses the old size
                return 0;
            }
            Resized();
            return 0;
        case WM_GETMINMAXINFO:
            LimitTrackSize(*reinterpret_cast<MINMAXINFO*>(lp));
            return 0;
        case WM_COMMAND:
            OnCommand(LOWORD(wp), HIWORD(wp));
            return 0;
        case WM_MEASUREITEM: {
            auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
            if (m->CtlID != UINT(IdOf(Ctl::ComboBox7))) return FALSE;
            m->itemHeight = UINT(Scale(22));
            return TRUE;
        }
        case WM_DRAWITEM: {
            const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
            if (d->CtlID != UINT(IdOf(Ctl::ComboBox7))) return FALSE;
            DrawPatternItem(*d);
            return TRUE;
        }
        case DM_GETDEFID:
            return MAKELRESULT(IDOK, DC_HASDEFID);
        case WM_CTLCOLORSTATIC: {
            HDC dc = reinterpret_cast<HDC>(wp);
            if (reinterpret_cast<HWND>(lp) == Ctrl(Ctl::Memo1)) {
                SetBkColor(dc, kMemoColor);
                return reinterpret_cast<LRESULT>(MemoBrush());
            }
            if (reinterpret_cast<HWND>(lp) == Ctrl(Ctl::Panel5) && form_) {
                // The swatch in the fill's colour; a new brush only when it changed.
                const COLORREF c = COLORREF(form_->FillSwatchColour() & 0xFFFFFFu);
                if (!swatch_ || c != swatchColour_) {
                    if (swatch_) DeleteObject(swatch_);
                    swatch_ = CreateSolidBrush(c);
                    swatchColour_ = c;
                }
                SetBkColor(dc, c);
                return reinterpret_cast<LRESULT>(swatch_);
            }
            SetBkColor(dc, kMoneyGreen);
            return reinterpret_cast<LRESULT>(FormBrush());
        }
        case WM_ACTIVATE:
            // A plain window forgets its focused control; keep it across activations.
            if (LOWORD(wp) == WA_INACTIVE) {
                HWND f = GetFocus();
                if (Owns(f)) lastFocus_ = f;
            } else {
                HWND f = lastFocus_ && IsWindow(lastFocus_) ? lastFocus_ : Ctrl(Ctl::Button1);
                if (f) SetFocus(f);
            }
            return 0;
        case WM_DPICHANGED: {
            dpi_ = HIWORD(wp) ? HIWORD(wp) : 96;
            ApplyFont();
            // The pattern list's rows and pictures follow the new pixels.
            for (const WPARAM part : {WPARAM(-1), WPARAM(0)})
                SendMessageW(Ctrl(Ctl::ComboBox7), CB_SETITEMHEIGHT, part, Scale(22));
            const RECT* r = reinterpret_cast<const RECT*>(lp);
            SetWindowPos(hwnd_, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            Layout();
            return 0;
        }
        case WM_CLOSE:
            // A close asked for while a handler runs (a hatch, say) waits for its end; the
            // handler stops early, as the request counts like Esc.
            if (busy_ > 0) {
                closeDeferred_ = true;
                return 0;
            }
            // Every way of closing runs the close handler once; only OK has set OKflag before.
            if (!closed_) {
                closed_ = true;
                Run([&] { form_->FormClose(); });
            }
            DestroyWindow(hwnd_);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(hwnd_, msg, wp, lp);
    }
}

void MainForm::Resized() {
    Layout();
    Run([&] { form_->FormResize(); });
    // Everything is painted at its new place before the next step of a frame drag: left to
    // the message loop, the paints wait behind the drag's stream of resizes, and the old
    // pictures of the moved controls stay as stray lines meanwhile. A centred static, too,
    // would repaint only what the resize uncovered, leaving the old text beside the new one.
    RedrawWindow(hwnd_, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void MainForm::OnCommand(int id, int code) {
    if (!form_) return;
    auto is = [&](Ctl c) { return id == IdOf(c); };
    if (id == IDOK) {
        // The button itself, or Enter in any control that does not keep it.
        if (IsWindowEnabled(Ctrl(Ctl::Button1)) && (code == BN_CLICKED || code == 0))
            Run([&] { form_->Button1Click(); });
    } else if (is(Ctl::Button2) && code == BN_CLICKED) {
        Run([&] { form_->Button2Click(); });
    } else if (is(Ctl::CheckBox3) && code == BN_CLICKED) {
        Run([&] { form_->CheckBox3Click(); });
    } else if (is(Ctl::CheckBox4) && code == BN_CLICKED) {
        Run([&] { form_->CheckBox4Click(); });
    } else if (is(Ctl::CheckBox7) && code == BN_CLICKED) {
        Run([&] { form_->CheckBox7Click(); });
    } else if (is(Ctl::Edit3) && code == EN_CHANGE) {
        Run([&] { form_->Edit3Change(); });
    } else if (is(Ctl::ComboBox1) && code == CBN_SELCHANGE) {
        Run([&] { form_->ComboBox1Change(); });
    } else if (is(Ctl::ComboBox2) && code == CBN_SELCHANGE) {
        Run([&] { form_->ComboBox2Change(); });
    } else if (is(Ctl::ComboBox6) && code == CBN_SELCHANGE) {
        Run([&] { form_->ComboBox6Change(); });
    } else if (is(Ctl::ComboBox9) && code == CBN_SELCHANGE) {
        Run([&] { form_->ComboBox9Change(); });
    } else if (is(Ctl::CheckBox11) && code == BN_CLICKED) {
        Run([&] { form_->CheckBox11Click(); });
    } else if (is(Ctl::ComboBox10) && code == CBN_SELCHANGE) {
        Run([&] { form_->ComboBox10Change(); });
    } else if ((is(Ctl::Button3) || is(Ctl::Panel5)) && (code == BN_CLICKED || code == STN_CLICKED)) {
        Run([&] { form_->Button3Click(); });
    } else if (is(Ctl::ComboBox7) && code == CBN_SELCHANGE) {
        Run([&] { form_->ComboBox7Change(); });
    } else if (is(Ctl::Button4) && code == BN_CLICKED) {
        Run([&] { form_->Button4Click(); });
    } else if (is(Ctl::Button5) && code == BN_CLICKED) {
        Run([&] { form_->Button5Click(); });
    }
    // IDCANCEL (Esc in a control) is left alone: Esc removes a hatch, it does not cancel.
}

LRESULT CALLBACK MainForm::PanelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            RECT rc;
            GetClientRect(hwnd, &rc);
            DrawEdge(dc, &rc, BDR_RAISEDINNER, BF_RECT);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_MEASUREITEM:
        case WM_DRAWITEM:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
            // The form handles its controls' notifications, wherever they sit.
            return SendMessageW(GetAncestor(hwnd, GA_ROOT), msg, wp, lp);
        default:
            return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

LRESULT CALLBACK MainForm::PaintBoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<MainForm*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg == WM_NCCREATE) {
        self = static_cast<MainForm*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
    return self->OnPaintBoxMessage(hwnd, msg, wp, lp);
}

LRESULT MainForm::OnPaintBoxMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    const int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
    switch (msg) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            Run([&] { form_->PaintBox1Paint(); });
            Blit(dc);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDBLCLK: {
            const bool dbl =
                msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK;
            // Keep the mouse while a button is held, so a drag may end outside the box.
            if (GetCapture() != hwnd) SetCapture(hwnd);
            Run([&] { form_->PaintBox1MouseDown(MouseState(wp, dbl), x, y); });
            return 0;
        }
        case WM_MOUSEMOVE:
            // Hear when the mouse leaves, to take the preview's tint away.
            if (!trackingLeave_) {
                TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, hwnd, 0};
                trackingLeave_ = TrackMouseEvent(&t) != FALSE;
            }
            Run([&] { form_->PaintBox1MouseMove(MouseState(wp, false), x, y); });
            return 0;
        case WM_MOUSELEAVE:
            trackingLeave_ = false;
            Run([&] { form_->PaintBox1MouseLeave(); });
            return 0;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            if (!(wp & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) && GetCapture() == hwnd)
                ReleaseCapture();
            Run([&] { form_->PaintBox1MouseUp(MouseState(wp, false), x, y); });
            return 0;
        default:
            return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

// The help text is read-only and passes Enter, Tab and Esc on to the form.
LRESULT CALLBACK MainForm::MemoProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                    DWORD_PTR) {
    if (msg == WM_GETDLGCODE)
        return DefSubclassProc(hwnd, msg, wp, lp) & ~LRESULT(DLGC_WANTALLKEYS | DLGC_WANTTAB);
    if (msg == WM_NCDESTROY) RemoveWindowSubclass(hwnd, MemoProc, 1);
    return DefSubclassProc(hwnd, msg, wp, lp);
}

// The canvas goes to the screen in one call; a box larger than the canvas shows white beyond.
void MainForm::DrawPatternItem(const DRAWITEMSTRUCT& d) {
    const bool selected = (d.itemState & ODS_SELECTED) != 0;
    FillRect(d.hDC, &d.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (!form_ || int(d.itemID) < 0 || d.itemID >= form_->PatternList().size()) return;
    const HatchPattern& p = form_->PatternList()[d.itemID];
    // The picture at this DPI's own pixels, so it is as sharp at 200 % as at 100 %.
    const int h = d.rcItem.bottom - d.rcItem.top - 2 * Scale(2), w = Scale(40);
    if (h > 0) {
        Canvas cv(w, h);
        DrawPatternPicture(cv, {0, 0, w, h}, p, dpi_ / 25.4);
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        SetDIBitsToDevice(d.hDC, d.rcItem.left + Scale(2), d.rcItem.top + Scale(2), DWORD(w),
                          DWORD(h), 0, 0, 0, UINT(h), cv.Bits(), &bi, DIB_RGB_COLORS);
    }
    RECT text = d.rcItem;
    text.left += w + Scale(6);
    SetBkMode(d.hDC, TRANSPARENT);
    SetTextColor(d.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    DrawTextW(d.hDC, W(p.name.c_str()), -1, &text,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (d.itemState & ODS_FOCUS) DrawFocusRect(d.hDC, &d.rcItem);
}

void MainForm::Blit(HDC dc) {
    HWND pb = Ctrl(Ctl::PaintBox1);
    if (!pb) return;
    RECT rc;
    GetClientRect(pb, &rc);
    int w = 0, h = 0;
    const uint32_t* bits = nullptr;
    if (form_) {
        const Canvas& cv = form_->PaintBox();
        w = cv.Width();
        h = cv.Height();
        bits = cv.Bits();
    }
    if (bits && w > 0 && h > 0) {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;   // top-down, as the canvas keeps its rows
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        SetDIBitsToDevice(dc, 0, 0, DWORD(w), DWORD(h), 0, 0, 0, UINT(h), bits, &bi,
                          DIB_RGB_COLORS);
    } else {
        w = h = 0;
    }
    HBRUSH back = CreateSolidBrush(kBackColor);
    if (rc.right > w) {
        RECT r{w, 0, rc.right, rc.bottom};
        FillRect(dc, &r, back);
    }
    if (rc.bottom > h) {
        RECT r{0, h, std::min<LONG>(w, rc.right), rc.bottom};
        FillRect(dc, &r, back);
    }
    DeleteObject(back);
}
