# Console telnet link, telnet page, lexer, command list and console bar.
set(vt_fake_console ${CMAKE_CURRENT_LIST_DIR}/FakeTelnetServer.h ${CMAKE_CURRENT_LIST_DIR}/FakeTelnetServer.cpp)
vt_add_test(macro VtTelnet LABEL e2e SOURCES test_VtTelnet.cpp ${vt_fake_console} LIBS vt_macro)
vt_add_test(macro VtTelnetManager LABEL e2e SOURCES test_VtTelnetManager.cpp ${vt_fake_console} LIBS vt_macro)
vt_add_test(macro VtTelnetWidget LABEL gui SOURCES test_VtTelnetWidget.cpp ${vt_fake_console} LIBS vt_macro vt_resources)
vt_add_test(macro QSciLexerMAMacro LABEL gui SOURCES test_QSciLexerMAMacro.cpp LIBS vt_macro)
vt_add_test(macro VtMacroCmdlineWidget LABEL gui SOURCES test_VtMacroCmdlineWidget.cpp LIBS vt_macro vt_resources)
