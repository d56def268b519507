# Telnet link to the console, its page, the macro text lexer and the command list.
find_library(VT_QSCINTILLA_LIB qscintilla2_qt5 REQUIRED)
find_path(VT_QSCINTILLA_INCLUDE qsciscintilla.h
    PATHS /usr/include/x86_64-linux-gnu/qt5/Qsci /usr/include/qt5/Qsci REQUIRED)
get_filename_component(VT_QSCINTILLA_ROOT ${VT_QSCINTILLA_INCLUDE} DIRECTORY)

set(vt_macro_telnet_files
    VtTelnetCommon.h
    VtTelnetAuth.h VtTelnetAuth.cpp
    VtTelnetAuthNull.h VtTelnetAuthNull.cpp
    VtTelnetPrivate.h VtTelnetPrivate.cpp
    VtTelnet.h VtTelnet.cpp
    VtTelnetManager.h VtTelnetManager.cpp
    VtTelnetWidget.h VtTelnetWidget.cpp VtTelnetWidget.ui
    VtTelnetConnectDlg.h VtTelnetConnectDlg.cpp
    VtTelnetLogin.h VtTelnetLogin.cpp
    QSciLexerMAMacro.h QSciLexerMAMacro.cpp
    VtMacroCmdlineWidget.h VtMacroCmdlineWidget.cpp
)
list(TRANSFORM vt_macro_telnet_files PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
target_sources(vt_macro PRIVATE ${vt_macro_telnet_files})
target_include_directories(vt_macro PUBLIC ${VT_QSCINTILLA_ROOT} ${VT_QSCINTILLA_INCLUDE})
target_link_libraries(vt_macro PUBLIC Qt5::Network Qt5::Widgets ${VT_QSCINTILLA_LIB})
