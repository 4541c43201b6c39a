// TForm1's view and navigation: the keys, the wheel, zooming and panning with the mouse,
// the preview's redraw and its paint.
#include "app/hatch_window.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "drawing/preview_redraw.h"
#include "render/primitives.h"
#include "util/scope_exit.h"

// --- keys -----------------------------------------------------------------------------------

void TForm1::FormKeyDown(int& key, bool shift, bool ctrl) {
    if (!JG || !FirstDrawFlag) return;
    if (CursorOver(Ctl::Panel3)) return;   // the settings column keeps its keys
    int w = 0, h = 0;
    switch (key) {
        case kKeyPageUp:
        case kKeyPageDown: {
            const ScreenRect r = host_.ControlScreenRect(Ctl::PaintBox1);
            host_.GetPaintBoxSize(w, h);
            ZoomAt(r.left + w / 2, r.top + h / 2, key == kKeyPageUp ? mwheel2 : 1 / mwheel2);
            break;
        }
        case kKeyEnd:
        case kKeyInsert: {
            SaveView();
            const double cx = (g_.ExtMaxX + g_.ExtMinX) / 2, cy = (g_.ExtMaxY + g_.ExtMinY) / 2;
            g_.SetViewCentre(cx, cy);
            Redraw();
            break;
        }
        case kKeyHome:
            FitView();
            break;
        case kKeyLeft:
        case kKeyRight:
        case kKeyUp:
        case kKeyDown:
            if (!CursorOver(Ctl::PaintBox1)) return;   // the focused control gets it
            PanByKey(key, shift);
            break;
        case kKeyDelete:
            if (shift)
                RedoHatch();
            else
                UndoHatch();
            break;
        case kKeyEscape:
            if (!pending_.empty())
                DropPending();   // the regions gathered go, not the last hatch
            else
                UndoHatch();
            break;
        case kKeyY:   // Ctrl+Y and Ctrl+Z, as everywhere in Windows
            if (!ctrl) return;
            RedoHatch();
            break;
        case kKeyZ:
            if (!ctrl) return;
            UndoHatch();
            break;
        default:
            return;
    }
    key = 0;
}

void TForm1::PanByKey(int key, bool shift) {
    SaveView();
    if (key == kKeyLeft || key == kKeyRight) {
        double a = std::fabs(g_.VRight - g_.VLeft) / 2;
        if (shift) a /= 5;
        if (key == kKeyLeft) a = -a;
        g_.VLeft += a;
        g_.VRight += a;
    } else {
        double b = std::fabs(g_.VTop - g_.VBottom) / 2;
        if (shift) b /= 5;
        if (key == kKeyDown) b = -b;
        g_.VBottom += b;
        g_.VTop += b;
    }
    Redraw();
}

// --- view -----------------------------------------------------------------------------------

void TForm1::SaveView() {
    g_.SvScale = g_.VScale;
    g_.SvLeft = g_.VLeft;
    g_.SvBottom = g_.VBottom;
    g_.SvRight = g_.VRight;
    g_.SvTop = g_.VTop;
}

void TForm1::RedrawInto(Canvas& target) {
    int w = 0, h = 0;
    host_.GetPaintBoxSize(w, h);
    if (target.Width() != w || target.Height() != h) target.Resize(w, h);
    DrawRB1 = false;
    // An Esc still held from before must not cut the new picture off at once.
    WaitForEscRelease();
    RedrawPreview(*JG, g_, target, PreviewGrid{grd == 1, grdn, grdx, grdy});
}

void TForm1::Redraw() {
    if (!FirstDrawFlag || !JG) return;
    hover_ = HoverRegion{};
    leakMarks_.clear();
    if (hoverStatus_) ShowStatus(status_);
    RedrawInto(paintBox_);
    // Copied into the buffer it already has: a new frame each time costs its page faults.
    if (RepBmp)
        *RepBmp = paintBox_;
    else
        RepBmp = std::make_unique<Canvas>(paintBox_);
    TintPending();
    host_.PresentPaintBox();
    EndProcessing();
}

void TForm1::RedrawChanged(const EntityCounts& before, int32_t linesFrom, bool whole) {
    const EntityCounts now = EntityCounts::Of(*JG);
    // Entities from the lower of the two counts on were added, removed or overwritten.
    EntityCounts from;
    for (size_t k = 0; k < kDrawKinds; ++k) from.n[k] = std::min(before.n[k], now.n[k]);
    const size_t line = size_t(DrawKind::Line);
    if (linesFrom < from.n[line]) {
        from.n[line] = linesFrom;
        whole = true;
    }
    previewBoxes_.Changed(from);
    if (whole) {
        Redraw();
        return;
    }
    int w = 0, h = 0;
    host_.GetPaintBoxSize(w, h);
    if (!FirstDrawFlag || !RepBmp || RepBmp->Width() != w || RepBmp->Height() != h ||
        paintBox_.Width() != w || paintBox_.Height() != h || g_.VWidth != w || g_.VHeight != h) {
        Redraw();
        return;
    }
    // What covered the picture goes first, from the clean copy, as a full redraw drops it.
    ClearHover();
    if (!leakMarks_.empty()) RestoreMarks(paintBox_, *RepBmp, leakMarks_);
    leakMarks_.clear();
    if (hoverStatus_) ShowStatus(status_);
    DrawRB1 = false;
    WaitForEscRelease();
    const CanvasRect box = previewBoxes_.ReachOf(*JG, g_, before, now);
    if (box.right > box.left && box.bottom > box.top) {
        previewBoxes_.Select(*JG, g_, box, patchEntities_);
        RedrawPreviewBox(*JG, g_, *RepBmp, patch_, PreviewGrid{grd == 1, grdn, grdx, grdy}, box,
                         patchEntities_);
        paintBox_.CopyRect(box.left, box.top, *RepBmp, box);
        host_.PresentPaintBoxPart(box.left, box.top, box.right, box.bottom);
    }
    EndProcessing();
}

void TForm1::FitView() {
    if (!JG) return;
    int w = 0, h = 0;
    host_.GetPaintBoxSize(w, h);
    FitViewToExtents(*JG, g_, w, h);
    Redraw();
}

void TForm1::ZoomAt(int sx, int sy, double m) {
    SaveView();
    const ScreenRect r = host_.ControlScreenRect(Ctl::PaintBox1);
    const double px = g_.ViewX(sx - r.left), py = g_.ViewY(sy - r.top);
    const double cx = (g_.VLeft + g_.VRight) / 2, cy = (g_.VBottom + g_.VTop) / 2;
    g_.VScale *= m;
    const double hw = (g_.VRight - g_.VLeft) / 2 / m, hh = (g_.VTop - g_.VBottom) / 2 / m;
    // The view point under the screen point stays under it.
    g_.VLeft = cx - hw - (px - cx) / m + (px - cx);
    g_.VRight = cx + hw - (px - cx) / m + (px - cx);
    g_.VBottom = cy - hh - (py - cy) / m + (py - cy);
    g_.VTop = cy + hh - (py - cy) / m + (py - cy);
    Redraw();
}

void TForm1::ZoomToRect(double x1, double y1, double x2, double y2) {
    SaveView();
    host_.GetPaintBoxSize(g_.VWidth, g_.VHeight);
    double w = std::fabs(x2 - x1), h = std::fabs(y2 - y1);
    if (!(w > 0.001)) w = 0.001;
    if (!(h > 0.001)) h = 0.001;
    const double sx = g_.VWidth / w, sy = g_.VHeight / h;
    g_.VScale = sx < sy ? sx : sy;
    const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    g_.SetViewCentre(cx, cy);
    Redraw();
}

void TForm1::ZoomOutRect(double x1, double y1, double x2, double y2) {
    SaveView();
    const double oldW = g_.VRight - g_.VLeft, oldH = g_.VTop - g_.VBottom;
    host_.GetPaintBoxSize(g_.VWidth, g_.VHeight);
    const double sx = g_.VWidth / (2 * oldW), sy = g_.VHeight / (2 * oldH);
    g_.VScale = sx < sy ? sx : sy;   // half the current scale, whatever the rectangle's size
    const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    g_.SetViewCentre(cx, cy);
    Redraw();
}

void TForm1::CenterView(double x, double y) {
    SaveView();
    host_.GetPaintBoxSize(g_.VWidth, g_.VHeight);
    const double dx = x - (g_.VLeft + g_.VRight) / 2, dy = y - (g_.VBottom + g_.VTop) / 2;
    g_.VLeft += dx;
    g_.VRight += dx;
    g_.VBottom += dy;
    g_.VTop += dy;
    Redraw();
}

void TForm1::KeepCentre() {
    const double cx = (g_.VLeft + g_.VRight) / 2, cy = (g_.VBottom + g_.VTop) / 2;
    g_.SetViewCentre(cx, cy);
}

void TForm1::FormResize() {
    if (!JG) return;
    const WindowBounds b = host_.GetWindowBounds();
    Fmw = b.width;
    Fmh = b.height;
    if (!FirstDrawFlag) return;
    host_.GetPaintBoxSize(g_.VWidth, g_.VHeight);
    KeepCentre();
    Redraw();   // the preview at the new size, not the old picture in a corner
}

// --- paint box and mouse --------------------------------------------------------------------

bool TForm1::FormMouseWheel(bool down, ScreenPoint pos) {
    if (!JG || !FirstDrawFlag) return false;
    if (!host_.ControlScreenRect(Ctl::PaintBox1).Contains(host_.CursorPos())) return false;
    ZoomAt(pos.x, pos.y, down ? mwheel2 : 1 / mwheel2);
    return true;
}

void TForm1::DrawRubberBand() {
    SetXorPen(paintBox_);
    SetPen(paintBox_, 0xFFFF00, 0, 3);
    SetBrush(paintBox_, 0, 0);
    PixRect(paintBox_, DrawRBx1, DrawRBy1, DrawRBx2, DrawRBy2);
    paintBox_.Pen().mode = PenMode::Copy;
}

void TForm1::PaintBox1Paint() {
    if (!JG || !FirstDrawFlag) return;
    DrawRB1 = false;
    if (!RepBmp) {
        FitView();
        return;
    }
    int w = 0, h = 0;
    host_.GetPaintBoxSize(w, h);
    if (paintBox_.Width() != w || paintBox_.Height() != h) paintBox_.Resize(w, h);
    ClearCanvas(g_, paintBox_, w, h);
    SetPen(paintBox_, 0xFF0000, 0, 0);
    PixRect(paintBox_, 0, 0, w - 1, h - 1);
    paintBox_.Draw(0, 0, *RepBmp);
    if (!hover_.Empty()) TintSpans(paintBox_, hover_.spans, hover_.leaks ? kLeakTint : kHoverTint);
    if (!leakMarks_.empty()) DrawLeakMarks(paintBox_, leakMarks_);
}

void TForm1::PaintBox1MouseLeave() {
    lastMoveX_ = lastMoveY_ = -1;
    if (hover_.Empty()) return;
    ClearHover();
    host_.PresentPaintBox();
}

void TForm1::PaintBox1MouseDown(int state, int x, int y) {
    if (!JG || !FirstDrawFlag) return;
    if (!hover_.Empty()) ClearHover();   // the tint never shows in a dragged picture
    lastMoveX_ = x;
    lastMoveY_ = y;
    if (!(MouseBtnState & (kMouseLeft | kMouseRight))) {
        MouseBtnX = x;
        MouseBtnY = y;
    }
    MouseBtnState |= state;
    if (MouseBtnState & kMouseMiddle) {
        WrkBmp = std::make_unique<Canvas>(paintBox_);
        WrkBmpFlag = true;
    }
}

void TForm1::PaintBox1MouseMove(int /*state*/, int x, int y) {
    if (!JG || !FirstDrawFlag) return;
    // Ctrl+drag with the left button: a band whose closed regions join the hatch.
    const bool band = (MouseBtnState & 3) == kMouseLeft && (MouseBtnState & kMouseCtrl);
    if ((MouseBtnState & 3) == 3 || band) {
        if (DrawRB1) DrawRubberBand();   // XOR erases the old rectangle
        DrawRBx1 = MouseBtnX;
        DrawRBy1 = MouseBtnY;
        DrawRBx2 = x;
        DrawRBy2 = y;
        DrawRubberBand();
        DrawRB1 = true;
        host_.PresentPaintBox();
    } else if ((MouseBtnState & kMouseMiddle) && WrkBmpFlag) {
        DrawRB1 = false;
        ClearCanvas(g_, paintBox_, paintBox_.Width(), paintBox_.Height());
        paintBox_.Draw(x - MouseBtnX, y - MouseBtnY, *WrkBmp);   // the picture follows the mouse
        host_.PresentPaintBox();
    } else if (MouseBtnState == 0 && (x != lastMoveX_ || y != lastMoveY_)) {
        // Windows repeats the last position after a click or a redraw: only a real move
        // brings the tint back.
        ShowHover(x, y);
    }
    lastMoveX_ = x;
    lastMoveY_ = y;
}

void TForm1::PaintBox1MouseUp(int /*state*/, int x, int y) {
    if (!JG || !FirstDrawFlag) return;
    const ScopeExit released{[this] { MouseBtnState = 0; }};   // a failed hatch ends the press too
    const double x1 = g_.ViewX(MouseBtnX), y1 = g_.ViewY(MouseBtnY);
    const double x2 = g_.ViewX(x), y2 = g_.ViewY(y);
    if ((MouseBtnState & 3) == 3) {
        if (DrawRB1) DrawRubberBand();
        DrawRB1 = false;
        const double near = 5 / g_.VScale;
        if (std::fabs(x2 - x1) <= near || std::fabs(y2 - y1) <= near) {
            CenterView(x1, y1);
        } else if (x1 < x2 && y1 > y2) {
            ZoomToRect(x1, y1, x2, y2);
        } else if (x1 > x2 && y1 < y2) {
            ZoomOutRect(x1, y1, x2, y2);
        } else if (x1 < x2 && y1 < y2) {
            FitView();
        } else {
            std::swap(g_.VScale, g_.SvScale);
            std::swap(g_.VLeft, g_.SvLeft);
            std::swap(g_.VBottom, g_.SvBottom);
            std::swap(g_.VRight, g_.SvRight);
            std::swap(g_.VTop, g_.SvTop);
            Redraw();
        }
    } else if (MouseBtnState & kMouseMiddle) {
        WrkBmp.reset();
        WrkBmpFlag = false;
        SaveView();
        g_.VLeft += x1 - x2;
        g_.VRight += x1 - x2;
        g_.VBottom += y1 - y2;
        g_.VTop += y1 - y2;
        Redraw();
    } else if ((MouseBtnState & kMouseLeft) && HasDrawing()) {
        // The region of the press is hatched, wherever the button was released. OK, Cancel
        // and the settings are locked while it runs, and come back even when it fails.
        constexpr Ctl locked[] = {Ctl::Button1, Ctl::Button2, Ctl::Panel4};
        for (Ctl c : locked) host_.SetEnabled(c, false);
        const ScopeExit unlock{[this, &locked] {
            for (Ctl c : locked) host_.SetEnabled(c, true);
        }};
        const bool dragged = std::abs(x - MouseBtnX) > 5 || std::abs(y - MouseBtnY) > 5;
        if ((MouseBtnState & kMouseCtrl) && dragged) {
            if (DrawRB1) DrawRubberBand();
            DrawRB1 = false;
            host_.PresentPaintBox();
            AddRegionsInBand(MouseBtnX, MouseBtnY, x, y);
        } else if (MouseBtnState & kMouseShift) {
            AddRegion(MouseBtnX, MouseBtnY);
        } else {
            RunHatch(MouseBtnX, MouseBtnY);
        }
    }
}
