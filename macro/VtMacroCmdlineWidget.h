#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// The console's command keywords with their remarks, with a search field.
class VtMacroCmdlineWidget : public QWidget
{
    Q_OBJECT

public:
    explicit VtMacroCmdlineWidget(QMap<QString, QString> commands, QWidget *parent = nullptr);

    // Entries whose keyword or remark holds the text, in any letter case; all for no text.
    QMap<QString, QString> filterCommands(const QString &text) const;
    void fillTree(const QMap<QString, QString> &commands);

signals:
    void currentItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);

private slots:
    void refresh();

private:
    QLineEdit *mSearchEdit;
    QToolButton *mSearchBtn;
    QTreeWidget *mTree;
    QMap<QString, QString> mCommands;
};
