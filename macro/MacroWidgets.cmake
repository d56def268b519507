# Macro editing widgets, macro list, line table, editor and page.
target_sources(vt_macro PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/VtSwitchButton.h ${CMAKE_CURRENT_LIST_DIR}/VtSwitchButton.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VtCompleterTextEdit.h ${CMAKE_CURRENT_LIST_DIR}/VtCompleterTextEdit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VtAutoLayoutArea.h ${CMAKE_CURRENT_LIST_DIR}/VtAutoLayoutArea.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VtMacroItemWidget.h ${CMAKE_CURRENT_LIST_DIR}/VtMacroItemWidget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VtMacroListWidget.h ${CMAKE_CURRENT_LIST_DIR}/VtMacroListWidget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VtMacroInfoDelegate.h ${CMAKE_CURRENT_LIST_DIR}/VtMacroInfoDelegate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VtMacrolineFuncWidget.h ${CMAKE_CURRENT_LIST_DIR}/VtMacrolineFuncWidget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VtMacrolineDialogButtons.h ${CMAKE_CURRENT_LIST_DIR}/VtMacrolineDialogButtons.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VtMacrolineDelayEditDialog.h ${CMAKE_CURRENT_LIST_DIR}/VtMacrolineDelayEditDialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VtMacrolineDisableEditDialog.h ${CMAKE_CURRENT_LIST_DIR}/VtMacrolineDisableEditDialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VtMacrolineInfoEditDialog.h ${CMAKE_CURRENT_LIST_DIR}/VtMacrolineInfoEditDialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VtMacrolineTextEditDialog.h ${CMAKE_CURRENT_LIST_DIR}/VtMacrolineTextEditDialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VtMacroScript.h ${CMAKE_CURRENT_LIST_DIR}/VtMacroScript.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VtMacrolineClipboard.h ${CMAKE_CURRENT_LIST_DIR}/VtMacrolineClipboard.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VtMacroInfoWidget.h ${CMAKE_CURRENT_LIST_DIR}/VtMacroInfoWidget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VtMacroEditor.h ${CMAKE_CURRENT_LIST_DIR}/VtMacroEditor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VtMacroWidget.h ${CMAKE_CURRENT_LIST_DIR}/VtMacroWidget.cpp
)
find_package(Qt5 REQUIRED COMPONENTS Quick WebEngineWidgets)
target_link_libraries(vt_macro PUBLIC vt_cloud Qt5::Widgets Qt5::Quick Qt5::WebEngineWidgets)
