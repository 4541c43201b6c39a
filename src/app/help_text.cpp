/*
 * Holds the fixed Japanese wording of the window's help and tips, with no state and no formatting.
 * HelpText builds a new string from the kHelp table at each call, while ControlHint picks one
 * literal by control and hands out a view of it. The two never read each other, so a limit or key
 * named in both, such as the gap's 0 to 10 mm, has to be changed in both places.
 */
#include "app/help_text.h"

#include <iterator>

namespace {

// At most twelve full-width characters a line: the column shows that many without a scroll.
const char16_t* const kHelp[] = {
    u"◆マウス（図の上で）",
    u"・クリック：領域をハッチ",
    u"・Shift+クリック：",
    u"　領域を追加（色付き）",
    u"　クリックで１つに作図",
    u"・Ctrl+ドラッグ：枠内の",
    u"　閉じた領域をすべて追加",
    u"・ホイール：拡大・縮小",
    u"・中ボタンドラッグ：移動",
    u"・左右ボタンでドラッグ：",
    u"　右下へ 範囲拡大",
    u"　左上へ 縮小",
    u"　右上へ 全体表示",
    u"　左下へ 前の表示",
    u"　動かさない 中心へ",
    u"◆キー",
    u"・[Delete] [Ctrl+Z]：",
    u"　直前のハッチを元に戻す",
    u"・[Shift+Delete]",
    u"　[Ctrl+Y]：やり直す",
    u"・[Esc]：追加中の領域を",
    u"　取り消す（なければ元に",
    u"　戻す）、処理中は中断",
    u"・[PageUp] [PageDown]：",
    u"　拡大・縮小",
    u"・[Home]：全体表示",
    u"・[End] [Insert]：",
    u"　図の中心を画面の中心へ",
    u"・矢印キー：移動",
    u"　（Shift で少しずつ）",
    u"・[Enter]：ＯＫ",
    u"◆設定",
    u"・線色・線種：",
    u"　ハッチ線の線色と線種",
    u"・ハッチング線を非表示：",
    u"　図面のハッチ線を隠す",
    u"・実線以外を非表示：",
    u"　破線などを隠す（隠した",
    u"　線は領域を区切らない）",
    u"・間隔：図寸mm",
    u"・角度：度（-360～360）",
    u"・クロスハッチ：",
    u"　２本目の間隔と角度でも",
    u"・端点を図形に合わせる：",
    u"　線の端を図形の上に",
    u"・文字を避ける：",
    u"　文字の周りを空ける",
    u"・隙間：この幅までの",
    u"　切れ目を閉じる",
    u"　（0～10 mm）",
    u"・プレビュー：",
    u"　マウスの下の領域を",
    u"　色付けして示す",
    u"・塗り：線か塗りつぶし",
    u"・色のボタン：塗りつぶし",
    u"　の色を選ぶ",
    u"・面積を記入：面積を",
    u"　文字で記入",
    u"・帖：帖数も記入",
    u"・模様：ハッチの模様",
    u"・倍率・角度：模様の",
    u"　大きさと向き",
    u"・実寸：模様を実寸mmで",
    u"・原点：模様の基準点",
    u"・基点指定：次のクリック",
    u"　で原点を指定",
    u"・揃える：次にクリック",
    u"　したハッチ線に合わせる",
    u"・線間隔：２線・３線の間",
    u"・横ﾋﾟｯﾁ：馬目地の長さ",
    u"・島：中の図形の扱い",
    u"　通常・外側・無視",
    u"・層：ハッチを書く",
    u"　レイヤ",
    u"・既存ハッチを置き換え：",
    u"　領域内の古いハッチを",
    u"　消して描き直す",
    u"",
    u"・外部変形ですので",
    u"　ブロック図形は",
    u"　表示されません。",
    u"・画面は簡易表示です。",
    u"・クリックした位置が",
    u"　ハッチの通過点と",
    u"　なります。",
    u"",
    u"◆ブロック図形内のものは",
    u"　処理出来ませんので",
    u"　御注意下さい。",
    u"　ブロック編集内で行う",
    u"　場合には、本ソフトを",
    u"　Jw_cadのインストール・",
    u"　フォルダに配置して",
    u"　実行を行う必要がある",
    u"　場合があります。",
};

}   // namespace

// Walks the table in its order and returns a string the caller owns. The count comes from the
// array itself, so a line added to or taken from kHelp needs no other change.
std::u16string HelpText() {
    std::u16string help;
    for (size_t i = 0; i < std::size(kHelp); ++i) {
        // The break goes before every line but the first, so the text has none at its end. An
        // empty entry still gets its break and gives a blank line: "a", "" and "b" become a, CR
        // LF, CR LF, b.
        if (i > 0) help += u"\r\n";
        help += kHelp[i];
    }
    return help;
}

// The views point at string literals, which live as long as the program, so a caller may keep one
// without copying it. A hint put together at run time could not be returned this way.
std::u16string_view ControlHint(Ctl c) {
    switch (c) {
        case Ctl::Button1:
            return u"ハッチを Jw_cad に渡して終了 [Enter]";
        case Ctl::Button2:
            return u"何も変えずに終了";
        case Ctl::ComboBox1:
            return u"ハッチ線の線色";
        case Ctl::ComboBox2:
            return u"ハッチ線の線種";
        case Ctl::CheckBox3:
            return u"図面にあったハッチ線を隠す";
        case Ctl::CheckBox4:
            return u"破線などを隠す（隠した線は領域を区切らない）";
        case Ctl::Edit1:
            return u"線の間隔（図寸mm、0 より大きい数）";
        case Ctl::ComboBox4:
            return u"線の角度（度、-360～360）";
        case Ctl::CheckBox2:
            return u"２本目の間隔と角度の線も引く";
        case Ctl::Edit2:
            return u"２本目の線の間隔（図寸mm）";
        case Ctl::ComboBox5:
            return u"２本目の線の角度（度）";
        case Ctl::CheckBox5:
            return u"線の端を図形の上にそろえる";
        case Ctl::CheckBox6:
            return u"文字の周りを空けてハッチ";
        case Ctl::Edit3:
            return u"この幅（図寸 0～10 mm）までの切れ目を閉じる";
        case Ctl::CheckBox7:
            return u"マウスの下の領域を色付けして示す";
        case Ctl::ComboBox6:
            return u"ハッチ線か塗りつぶしか";
        case Ctl::Button3:
        case Ctl::Panel5:
            return u"塗りつぶしの色を選ぶ";
        case Ctl::CheckBox8:
            return u"面積を文字で記入";
        case Ctl::CheckBox9:
            return u"面積に帖数も添える";
        case Ctl::ComboBox7:
            return u"ハッチの模様";
        case Ctl::Edit4:
            return u"模様の倍率";
        case Ctl::Edit5:
            return u"模様の角度（度）";
        case Ctl::CheckBox10:
            return u"模様の寸法を実寸mmで扱う";
        case Ctl::ComboBox8:
            return u"模様の原点：自動・クリック点・図面原点・基点";
        case Ctl::Button4:
            return u"次にクリックした点を模様の原点にする";
        case Ctl::Button5:
            return u"次にクリックしたハッチ線の角度・間隔・位置に合わせる";
        case Ctl::Edit6:
            return u"２線・３線の線の間隔（図寸mm）";
        case Ctl::Edit7:
            return u"馬目地の横ピッチ（図寸mm）";
        case Ctl::ComboBox9:
            return u"中の図形：通常は交互、外側は最初の島まで、無視は全体";
        case Ctl::ComboBox10:
            return u"ハッチを書くレイヤ";
        case Ctl::CheckBox11:
            return u"領域内の既存のハッチ線を消して描き直す";
        // A control not listed gets an empty view, so a new control has no hint until a case is
        // added.
        default:
            return {};
    }
}
