// The GB2312 syllable table behind IMLinshiTool's pinyin: constant data written by
// scripts/gen_pinyin_table.py.
#pragma once

namespace IMLinshiToolPinyinTable {

// Level-1 characters are ordered by pronunciation: consecutive codes share a syllable.
struct Range {
    int first;
    int last;
    const char *syllable;
};
// Level-2 characters are ordered by radical: one entry per code.
struct Entry {
    int code;
    const char *syllable;
};

// Both ascending by code.
extern const Range kLevel1[];
extern const int kLevel1Count;
extern const Entry kLevel2[];
extern const int kLevel2Count;

}  // namespace IMLinshiToolPinyinTable
