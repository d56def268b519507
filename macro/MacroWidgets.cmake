# Macro editing widgets, macro list, line table, editor and page.
target_sources(vt_macro PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/VtSwitchButton.h ${CMAKE_CURRENT_LIST_DIR}/VtSwitchButton.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VtCompleterTextEdit.h ${CMAKE_CURRENT_LIST_DIR}/VtCompleterTextEdit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FlowLayout.h ${CMAKE_CURRENT_LIST_DIR}/FlowLayout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VtAutoLayoutArea.h ${CMAKE_CURRENT_LIST_DIR}/VtAutoLayoutArea.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VtMacroItemWidget.h ${CMAKE_CURRENT_LIST_DIR}/VtMacroItemWidget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VtMacroListWidget.h ${CMAKE_CURRENT_LIST_DIR}/VtMacroListWidget.cpp
)
target_link_libraries(vt_macro PUBLIC Qt5::Widgets)
