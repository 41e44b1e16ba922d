/* Tool-bar resources (type 241) with their button count computed by the preprocessor:
       IDR_MAINFRAME 241 BEGIN TOOLBAR_DATA(16, 15, ID_FILE_NEW, ID_FILE_OPEN, 0, ID_APP_ABOUT) END
       IDR_MAINFRAME BITMAP "mainframe.bmp"
   gives version 1, the glyph size, the count and one command per button (0 a separator). The bitmap
   must hold one glyph per command that is not 0; the build checks it (res_check). At most 64
   buttons; more make a count that the check refuses. */
#ifndef CALDERINE_TOOLBAR_DATA_H
#define CALDERINE_TOOLBAR_DATA_H

#define TOOLBAR_DATA(width, height, ...) 1, width, height, CLD_ARG_COUNT(__VA_ARGS__), __VA_ARGS__
#define CLD_ARG_COUNT(...) CLD_ARG_COUNT_(__VA_ARGS__, 64, 63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43, 42, 41, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1)
#define CLD_ARG_COUNT_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, _20, _21, _22, _23, _24, _25, _26, _27, _28, _29, _30, _31, _32, _33, _34, _35, _36, _37, _38, _39, _40, _41, _42, _43, _44, _45, _46, _47, _48, _49, _50, _51, _52, _53, _54, _55, _56, _57, _58, _59, _60, _61, _62, _63, _64, N, ...) N

#endif
