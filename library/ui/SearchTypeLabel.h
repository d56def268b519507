/*
 * Declares a chip that stores its check state and text but leaves toggling to its owner, which
 * listens to mousePressedSignal and calls setCustomCheck.
 */
#pragma once

#include <QFrame>

class QLabel;

// A checkable chip of the search bar; the style sheet reads "customCheck".
class SearchTypeLabel : public QFrame
{
    Q_OBJECT
public:
    explicit SearchTypeLabel(const QString &text, QWidget *parent = nullptr);
    bool customCheck() const { return mChecked; }
    void setCustomCheck(bool checked);
    QString text() const { return mText; }
    void setText(const QString &text);
    void refreshStyle();

Q_SIGNALS:
    // Emitted on press, before the check state has changed.
    void mousePressedSignal();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QFrame *mPanelFrame = nullptr;
    QLabel *mTextLabel = nullptr;
    QLabel *mIconLabel = nullptr;
    bool mChecked = false;
    QString mText;
};
