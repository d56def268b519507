# Macro editing widgets, list, line table, editor and page.
vt_add_test(macro MacroEditingWidgets LABEL gui SOURCES test_MacroEditingWidgets.cpp LIBS vt_macro)
vt_add_test(macro VtMacroListWidget LABEL gui SOURCES test_VtMacroListWidget.cpp
    LIBS vt_macro vt_resources)
