#pragma once

struct PinyinSyllable
{
    const char *syllable;
    int firstCode;
};

// GB2312 level 1 (zones 16 to 55) is ordered by reading: each syllable with the
// zone-position code of its first character, ascending; the last runs to 5589.
extern const PinyinSyllable kPinyinLevel1[395];
const int kPinyinLevel1Count = 395;
