// Where the key buttons of the macro page lie in its designed form, as plain
// data: the form (forms/formmacro.ui) places them so, the picture generator
// draws a key cap under each of them, and the page's tests check that both
// agree. No Qt here.
#pragma once

namespace MacroPageGeometry {

struct Rect
{
    int x, y, width, height;
};

struct Button
{
    const char *object;   // object name in the form
    const char *caption;  // the designed caption (UTF-8)
    Rect rect;            // in the button's group
};

// The default picture label of the page and the group of the letter row.
constexpr Rect PictureLabel = {70, 20, 535, 55};
constexpr Rect LetterGroup = {33, 9, 571, 71};
// GN59Y keeps the letter row but fixes the label's height.
constexpr int GN59YPictureHeight = 48;

constexpr Rect V35Group = {70, 100, 531, 61};
// The picture labels under the first four M buttons of widgetV35.
constexpr Rect V35Labels[] = {{9, 9, 44, 44}, {61, 9, 44, 44}, {115, 9, 44, 44}, {168, 9, 44, 44}};
// GN59u narrows the first three M buttons to this width.
constexpr int GN59uNarrowWidth = 38;

// The groups that carry their own picture label at 0, 0.
constexpr Rect GN374uGroup = {70, 170, 541, 111};
constexpr Rect GN374uPicture = {0, 0, 535, 107};
constexpr Rect GN374uPlaced = {70, 50, 541, 121};
constexpr Rect T325EmojiGroup = {70, 290, 551, 141};
constexpr Rect T325EmojiPicture = {0, 0, 551, 139};
constexpr Rect T325EmojiPlaced = {70, 50, 551, 139};
constexpr Rect T325EmojiAGroup = {70, 440, 551, 161};
constexpr Rect T325EmojiAPicture = {0, 0, 498, 150};
constexpr Rect T325EmojiAPlaced = {70, 50, 551, 160};

// widgetFormMacroKey, at 33, 9 (571 x 71) in the designed form.
constexpr Button kQToP[] = {
    {"tbQ", "Q", {48, 15, 34, 39}},
    {"tbW", "W", {101, 15, 34, 39}},
    {"tbE", "E", {154, 15, 34, 39}},
    {"tbR", "R", {208, 15, 34, 39}},
    {"tbT", "T", {261, 15, 34, 39}},
    {"tbY", "Y", {315, 15, 34, 39}},
    {"tbU", "U", {368, 15, 34, 39}},
    {"tbI", "I", {422, 14, 34, 39}},
    {"tbO", "O", {475, 15, 34, 39}},
    {"tbP", "P", {529, 15, 34, 39}},
};

// widgetV35, at 70, 100 (531 x 61) in the designed form.
constexpr Button kV35[] = {
    {"tbM1", "PgUp", {9, 8, 44, 44}},
    {"tbM2", "INS", {61, 8, 44, 44}},
    {"tbM3", "PgDn", {115, 9, 44, 44}},
    {"tbM4", "DEL", {168, 8, 44, 44}},
    {"tbM5", "M5", {220, 8, 44, 44}},
    {"tbM6", "M6", {272, 8, 44, 44}},
    {"tbM7", "M7", {324, 8, 44, 44}},
    {"tbM8", "M8", {375, 8, 44, 44}},
};

// widgetMacroKeyGN374u, at 70, 170 (541 x 111) in the designed form.
constexpr Button kGN374u[] = {
    {"tb_m1", "M1", {11, 10, 34, 39}},
    {"tb_m2", "M2", {63, 9, 34, 39}},
    {"tb_m3", "M3", {113, 9, 34, 39}},
    {"tb_m4", "M4", {164, 9, 34, 39}},
    {"tb_m5", "M5", {11, 58, 34, 39}},
    {"tb_m6", "M6", {62, 59, 34, 39}},
    {"tb_m7", "M7", {113, 59, 34, 39}},
    {"tb_m8", "M8", {164, 59, 34, 39}},
    {"tb_m9", "M9", {226, 8, 34, 39}},
    {"tb_m10", "M10", {277, 7, 34, 39}},
    {"tb_m11", "M11", {328, 7, 34, 39}},
    {"tb_m12", "M12", {388, 8, 34, 39}},
    {"tb_m13", "M13", {440, 8, 34, 39}},
    {"tb_m14", "M14", {491, 8, 34, 39}},
    {"tb_m15", "M15", {226, 59, 34, 39}},
    {"tb_m16", "M16", {277, 59, 34, 39}},
    {"tb_m17", "M17", {328, 60, 34, 39}},
    {"tb_m18", "M18", {389, 59, 34, 39}},
    {"tb_m19", "M19", {440, 60, 34, 39}},
    {"tb_m20", "M20", {491, 60, 34, 39}},
};

// widgetT325Emoji, at 70, 290 (551 x 141) in the designed form.
constexpr Button kT325Emoji[] = {
    {"tb_q", "Q", {10, 3, 34, 39}},
    {"tb_w", "W", {50, 3, 34, 39}},
    {"tb_e", "E", {90, 3, 34, 39}},
    {"tb_r", "R", {130, 3, 34, 39}},
    {"tb_t", "T", {170, 3, 34, 39}},
    {"tb_y", "Y", {210, 3, 34, 39}},
    {"tb_u", "U", {250, 3, 34, 39}},
    {"tb_i", "I", {290, 3, 34, 39}},
    {"tb_o", "O", {330, 3, 34, 39}},
    {"tb_p", "P", {370, 3, 34, 39}},
    {"tb_lBracket", "[", {411, 3, 34, 39}},
    {"tb_rBracket", "]", {451, 3, 34, 39}},
    {"tb_backSlash", "\\", {491, 3, 55, 39}},
    {"tb_0", "Num 0", {9, 50, 75, 39}},
    {"tb_point", "Num .", {90, 50, 34, 39}},
    {"tb_1", "Num 1", {130, 50, 34, 39}},
    {"tb_2", "Num 2", {170, 50, 34, 39}},
    {"tb_3", "Num 3", {210, 50, 34, 39}},
    {"tb_4", "Num 4", {250, 50, 34, 39}},
    {"tb_5", "Num 5", {290, 50, 34, 39}},
    {"tb_6", "Num 6", {331, 50, 34, 39}},
    {"tb_7", "Num 7", {10, 95, 34, 39}},
    {"tb_8", "Num 8", {50, 95, 34, 39}},
    {"tb_9", "Num 9", {90, 95, 34, 39}},
    {"tb_m1_2", "M1", {131, 95, 34, 39}},
    {"tb_m2_2", "M2", {171, 96, 34, 39}},
    {"tb_m3_2", "M3", {211, 96, 34, 39}},
    {"tb_m4_2", "M4", {251, 96, 34, 39}},
};

// widgetT325EmojiA, at 70, 440 (551 x 161) in the designed form.
constexpr Button kT325EmojiA[] = {
    {"tb_q_2", "Q", {8, 8, 35, 35}},
    {"tb_w_2", "W", {58, 8, 35, 35}},
    {"tb_e_2", "E", {107, 8, 35, 35}},
    {"tb_r_2", "R", {157, 8, 35, 35}},
    {"tb_t_2", "T", {206, 8, 35, 35}},
    {"tb_y_2", "Y", {256, 8, 35, 35}},
    {"tb_u_2", "U", {305, 8, 35, 35}},
    {"tb_i_2", "I", {354, 8, 35, 35}},
    {"tb_o_2", "O", {403, 8, 35, 35}},
    {"tb_p_2", "P", {453, 8, 35, 35}},
    {"tb_Psc", "Psc", {8, 57, 35, 35}},
    {"tb_Slk", "Slk", {58, 57, 35, 35}},
    {"tb_Pau", "Pau", {108, 57, 35, 35}},
    {"tb_Ins", "Ins", {157, 58, 35, 35}},
    {"tb_Hm", "Hm", {207, 58, 35, 35}},
    {"tb_Pu", "Pu", {257, 59, 35, 35}},
    {"tb_Del", "Del", {308, 59, 35, 35}},
    {"tb_End", "End", {355, 59, 35, 35}},
    {"tb_Pd", "Pd", {404, 59, 35, 35}},
    {"tb_Up", "↑", {8, 109, 35, 35}},
    {"tb_Left", "←", {59, 109, 35, 35}},
    {"tb_Down", "↓", {109, 109, 35, 35}},
    {"tb_Right", "→", {157, 109, 35, 35}},
};
template<class T, int N>
constexpr int count(const T (&)[N])
{
    return N;
}

} // namespace MacroPageGeometry
