// SPDX-License-Identifier: MIT
#pragma once
// The system's messages, exactly as the program shows them (UTF-8; "%s" is filled in).
// The error box adds the closing "。".

namespace rimok::msg {

// Conversions.
inline constexpr char kNotAnInteger[] = "'%s' は整数ではありません";
inline constexpr char kNotADate[] = "'%s' は日付ではありません";

// Loading the base picture.
inline constexpr char kUnknownExtension[] = "拡張子 .%s の画像形式は処理できません";
inline constexpr char kCannotOpen[] = "ファイル %s は開けません";
// An allocation that failed anywhere, as the old class library's out-of-memory error said it.
inline constexpr char kOutOfMemory[] = "メモリが足りません";
inline constexpr char kInvalidBitmap[] = "ビットマップイメージが不正です";
inline constexpr char kNotABitmap[] = "ビットマップを持っている時のみイメージの変更が可能です";

// Saving.
inline constexpr char kCannotCreate[] = "ファイル %s を作成できません";
inline constexpr char kStreamWriteError[] = "ストリーム書き込みエラー";
inline constexpr char kCannotWriteIni[] = "%s に書き込めません";

// Ours, in the style of the above: a derived path is never cut, and a wallpaper that no desktop took
// is reported rather than passed over.
inline constexpr char kPathTooLong[] = "パス %s は 255 バイトを超えるので使えません";
inline constexpr char kPathNotCp932[] = "パス %s にはシフトJISで書けない文字があるので使えません";
inline constexpr char kPathHasLineBreak[] = "パス %s には改行があるので使えません";
inline constexpr char kCannotInstall[] = "壁紙 %s を設定できません";
// The picture made is saved beside the base picture; where that is the base picture's own file, every
// make would draw over the last one, or a photo would be replaced by a BMP.
inline constexpr char kBaseIsOutput[] = "壁紙 %s は日付を書き込んだ画像の保存先と同じファイルなので使えません";

// Message dialogs of the main window and the holiday dialog.
inline constexpr char kChooseWallpaper[] = "「壁紙選択」ボタンで壁紙を選んでください";
inline constexpr char kWallpaperNotFound[] = "指定された壁紙が見つかりません";
inline constexpr char kAllRightClick[] = "ALLボタンを右クリックすると追加設定を全クリアします";
inline constexpr char kAllCleared[] = "すべての追加設定をクリアしました";

}  // namespace rimok::msg
