#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

// Cell editors of the macro line table: completing text editors for command and remark,
// a yes/no box for the skip flag. Values go to the line, never into the cell.
class VtMacroInfoDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit VtMacroInfoDelegate(const QStringList &words, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

private:
    QStringList mWords;
};
