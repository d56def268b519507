/*
 * Holds the expected tab texts of the main window as two parallel lists, fourteen entries each, so
 * a test can compare a whole tab bar in one step. Order counts: entry 2 is "网络测试" in one and "Grid
 * Test" in the other.
 */
#pragma once

#include <QStringList>

// The labels of the main window's visible pages, in tab order.
inline const QStringList kChineseTabs{
    "转码优化", "测试图",   "网络测试",       "调试助手", "LED屏计算", "开窗计算", "投影融合",
    "EDID指南", "安全防护", "功率电源线计算", "宏编辑",   "媒资管理",  "素材上传", "关于/登录"};
// Compared letter for letter with the translated tabs, so a new wording in the translation has to
// be repeated here.
inline const QStringList kEnglishTabs{"Transcode",
                                      "Test picture",
                                      "Grid Test",
                                      "Debug Assistant",
                                      "LED Screen calculate",
                                      "Window Calculate",
                                      "Projector fusion",
                                      "EDID guide",
                                      "Safety protection",
                                      "Power line calculation",
                                      "Marco Editing",
                                      "Media management",
                                      "Material upload",
                                      "About/login"};
