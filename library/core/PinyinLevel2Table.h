#pragma once

// The reading of a GB2312 level-2 character by its zone-position code (5601 to 8794),
// empty when the position has none.
const char *pinyinLevel2(int code);
