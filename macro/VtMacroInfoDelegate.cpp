/*
 * Opens an editor suited to the column, fills it from the cell's text and on commit writes to the
 * VtMacroline behind the row. The line's change signal then brings the new value back to the cell
 * through VtMacroInfoWidget, so setModelData leaves the model alone.
 */
#include "VtMacroInfoDelegate.h"

#include "VtCompleterTextEdit.h"
#include "VtMacroInfoWidget.h"
#include "VtMacroline.h"

#include <QComboBox>
#include <QTextCursor>

VtMacroInfoDelegate::VtMacroInfoDelegate(const QStringList &words, QObject *parent)
    : QStyledItemDelegate(parent), mWords(words)
{}

void VtMacroInfoDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
}

QWidget *VtMacroInfoDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                           const QModelIndex &index) const
{
    Q_UNUSED(option)
    switch (index.column())
    {
    case VtMacroInfoWidget::ColumnText:
    case VtMacroInfoWidget::ColumnInfo: {
        auto *edit = new VtCompleterTextEdit(mWords, parent);
        // The editor covers a single cell, where scroll bars would take up the room for the text.
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        return edit;
    }
    case VtMacroInfoWidget::ColumnDisabled: {
        auto *combo = new QComboBox(parent);
        // The labels use the widget's translation context, so they equal the cell's text and
        // setEditorData can find the entry by it. The attached bool is what gets stored,
        // independent of language.
        combo->addItem(VtMacroInfoWidget::tr("是"), true);
        combo->addItem(VtMacroInfoWidget::tr("否"), false);
        return combo;
    }
    default:
        // Null means no editor: the number, delay and button columns cannot be edited in place.
        return nullptr;
    }
}

void VtMacroInfoDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    const int column = index.column();
    if (column == VtMacroInfoWidget::ColumnText || column == VtMacroInfoWidget::ColumnInfo)
    {
        if (auto *edit = qobject_cast<VtCompleterTextEdit *>(editor))
        {
            edit->setPlainText(text);
            // setPlainText leaves the cursor at the start; typing should go on after the existing
            // text.
            edit->moveCursor(QTextCursor::End);
        }
    }
    else if (column == VtMacroInfoWidget::ColumnDisabled)
    {
        // In a box that is not editable, a text without a matching entry changes nothing.
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            combo->setCurrentText(text);
    }
}

void VtMacroInfoDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                       const QModelIndex &index) const
{
    Q_UNUSED(model)
    VtMacroline *line = VtMacroInfoWidget::lineAt(index);
    // An invalid index or a row without a stored line has nothing to write to.
    if (!line)
        return;
    switch (index.column())
    {
    case VtMacroInfoWidget::ColumnText:
        if (auto *edit = qobject_cast<VtCompleterTextEdit *>(editor))
            line->setText(edit->toPlainText());
        break;
    case VtMacroInfoWidget::ColumnInfo:
        if (auto *edit = qobject_cast<VtCompleterTextEdit *>(editor))
            line->setInfo(edit->toPlainText());
        break;
    case VtMacroInfoWidget::ColumnDisabled:
        // Takes the bool attached to the entry rather than comparing its translated label.
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            line->setDisabled(combo->currentData().toBool());
        break;
    default:
        break;
    }
}

void VtMacroInfoDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                               const QModelIndex &index) const
{
    Q_UNUSED(index)
    editor->setGeometry(option.rect);
}
