# Macro editing widgets, list, line table, editor and page.
vt_add_test(macro MacroEditingWidgets LABEL gui SOURCES test_MacroEditingWidgets.cpp
    LIBS vt_macro vt_resources)
vt_add_test(macro VtMacroListWidget LABEL gui SOURCES test_VtMacroListWidget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FakeTelnetServer.h ${CMAKE_CURRENT_LIST_DIR}/FakeTelnetServer.cpp
    LIBS vt_macro vt_resources)
vt_add_test(macro VtMacroInfoWidget LABEL gui SOURCES test_VtMacroInfoWidget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FakeTelnetServer.h ${CMAKE_CURRENT_LIST_DIR}/FakeTelnetServer.cpp
    LIBS vt_macro vt_resources)
vt_add_test(macro VtMacroWidget LABEL gui SOURCES test_VtMacroWidget.cpp LIBS vt_macro vt_resources)
vt_add_test(macro VtMacroFileWriter LABEL gui SOURCES test_VtMacroFileWriter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FileSizeLimitedChild.h LIBS vt_macro vt_resources)
