/*
 * Adds a temporary line editor to a label, with the trigger and length limit that govern it.
 */
#pragma once

#include <QLabel>

class QLineEdit;

// A label whose text is edited in place in a line editor laid over it.
class EditLabel : public QLabel
{
    Q_OBJECT
public:
    explicit EditLabel(QWidget *parent = nullptr);
    EditLabel(const QString &text, QWidget *parent = nullptr,
              Qt::WindowFlags f = Qt::WindowFlags());

    int maxLength() const { return mMaxLength; }
    void setMaxLength(int length);
    int editTrigger() const { return mEditTrigger; }
    QString editorObjectName() const { return mEditorObjectName; }
    void setEditorObjectName(const QString &name) { mEditorObjectName = name; }
    QLineEdit *editor() const { return mEditor; }

public Q_SLOTS:
    void StartEdit();

Q_SIGNALS:
    // Emitted after the label already shows the new text, and not when the edit left it unchanged.
    void customTextChanged(QString text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void commit();

    // Non-null only while an edit is open.
    QLineEdit *mEditor = nullptr;
    int mMaxLength = 24;
    // 0 starts an edit on mouse release, 1 on double click.
    int mEditTrigger = 1;
    QString mEditorObjectName = QStringLiteral("lineEdit");
};
