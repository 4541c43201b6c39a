// Every text the window's status line can show, in one place: the fixed ones and those built
// from values. StatusSamples gives each at its longest, so that a test can check that all of
// them fit the status line of the window at its default size.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "hatch/hatch_undo.h"

namespace status {

inline constexpr char16_t kReady[] = u"ハッチを行う箇所をクリックして下さい。";
inline constexpr char16_t kWriting[] = u"処理中です";
inline constexpr char16_t kSaving[] = u"ファイル生成中です";
inline constexpr char16_t kNoFile[] =
    u"JWC_TEMP.TXT がありません：Jw_cad の外部変形から起動して下さい。";
inline constexpr char16_t kUnreadable[] =
    u"JWC_TEMP.TXT を読み込めません：Jw_cad の外部変形から起動して下さい。";
inline constexpr char16_t kNoEntities[] =
    u"選択範囲に図形がありません：ハッチを行う箇所をクリックして下さい。";
inline constexpr char16_t kNotSaved[] =
    u"保存できませんでした：[OK]で再試行、[キャンセル]で保存せずに終了します。";
inline constexpr char16_t kSaveStopped[] = u"中断しました：ファイルは保存していません。";

inline constexpr char16_t kErode[] = u"ハッチを行う箇所をスキャン中です（[Esc]:中断）";
inline constexpr char16_t kTrace[] = u"エッジをスキャン中です（[Esc]:中断）";
inline constexpr char16_t kEdges[] = u"エッジ処理中です";
inline constexpr char16_t kHatch[] = u"ハッチ処理中です（[Esc]:中断）";
inline constexpr char16_t kInterrupted[] = u"中断しました：ハッチを行う箇所をクリックして下さい。";
inline constexpr char16_t kOnLine[] = u"線の上です：ハッチを行う箇所をクリックして下さい。";
inline constexpr char16_t kOutside[] = u"画面の外です：ハッチを行う箇所をクリックして下さい。";
inline constexpr char16_t kOutsideDrawing[] = u"図形の外です：ハッチを行う箇所をクリックして下さい。";
// The view cannot reach a drawing that far from the origin.
inline constexpr char16_t kFarDrawing[] =
    u"原点から遠すぎて表示できない図形があります：ハッチを行う箇所をクリックして下さい。";
inline constexpr char16_t kPendingDropped[] = u"追加した領域を取り消しました";
inline constexpr char16_t kNoRegionInBand[] = u"範囲内に閉じた領域がありません";
inline constexpr char16_t kCapped[] = u"領域が大きすぎて途中で切れます";
inline constexpr char16_t kTooSmall[] =
    u"ハッチ線がありません（領域が間隔より狭い）：ハッチを行う箇所をクリックして下さい。";
// 基点 and 揃える, and the pattern boxes.
inline constexpr char16_t kPickOrigin[] = u"基点をクリックして下さい（端点・交点に合わせます）。";
inline constexpr char16_t kOriginSet[] = u"基点を指定しました：ハッチを行う箇所をクリックして下さい。";
inline constexpr char16_t kPickAlign[] = u"揃えるハッチ線をクリックして下さい。";
inline constexpr char16_t kAligned[] = u"ハッチ線に揃えました：ハッチを行う箇所をクリックして下さい。";
inline constexpr char16_t kNoHatchLine[] =
    u"ハッチ線がありません：揃えるハッチ線をクリックして下さい。";
inline constexpr char16_t kBadScale[] =
    u"倍率が正しくありません：ハッチを行う箇所をクリックして下さい。";
inline constexpr char16_t kNothingToUndo[] = u"元に戻すハッチがありません。";
inline constexpr char16_t kNothingToRedo[] = u"やり直すハッチがありません。";
// The shell's words for a handler that failed, with the reason after them.
inline constexpr char16_t kFailed[] = u"エラーが発生しました";
inline constexpr char16_t kNoMemory[] = u"メモリが足りません";

// "12.34": square metres to the hundredth.
std::u16string AreaText(double m2);

// After a hatch or fill that added something: done, the area, and a warning when the view's
// edge or the cap bounded the region, or else `note` when there is one (a value that was
// replaced), or else what to do next.
std::u16string Done(double m2, bool capped, bool leaks, std::u16string_view note = {});
// The same for a hatch of several regions: their sum, then each (the first few) unless there
// is a note.
std::u16string Done(const std::vector<double>& m2, bool capped, bool leaks,
                    std::u16string_view note = {});
// Regions gathered for one hatch: a region added or taken out, how many and their sum.
std::u16string Gathered(bool added, size_t regions, double m2);
// A click that found an open region: the gap it escapes by, and how to hatch it anyway.
std::u16string Open(double gapMm);
// A spacing too small for the region, with the least that would do (-1: none known).
std::u16string TooDense(double minSpacingMm);

// What an undo took away and a redo put back, by kind.
std::u16string Undone(const TUndoField& entry);
std::u16string Redone(const TUndoField& entry);

// A value that cannot be used, named as typed, with what is used instead and the bound:
// the spacing becomes 1.0, the angle 0, the gap stays as it was.
std::u16string SpacingReplaced(std::u16string_view typed);
std::u16string AngleReplaced(std::u16string_view typed);
std::u16string GapRefused(std::u16string_view typed, double keptMm);
// Several values replaced at once: the first one's note, and how many more.
std::u16string Notes(const std::vector<std::u16string>& notes);

// Every status text at its longest: the fixed ones, and those built from values with the
// widest values they take (the boxes hold twelve characters, counts and areas their largest).
std::vector<std::u16string> StatusSamples();

}   // namespace status
