#pragma once

#include <QFrame>
#include <QString>

#include <functional>

// Paints a four-letter captcha with coloured letters and noise points.
class VtVerificationCodeFrame : public QFrame
{
    Q_OBJECT

public:
    explicit VtVerificationCodeFrame(QWidget *parent = nullptr);
    ~VtVerificationCodeFrame() override;

    QString verificationCode() const { return m_code; }
    QString code() const { return m_code; }
    void refresh();
    QString makeCode();
    void makeColors();
    const int *colors() const { return m_colors; }

    // The generator behind every draw: reseed(seed) and next(). Tests install
    // their own; an empty function restores the built-in one.
    using Reseed = std::function<void(uint seed)>;
    using Next = std::function<int()>;
    static void setRandomSource(Reseed reseed, Next next);
    // Seed from the clock: second * 1000 + millisecond.
    static uint clockSeed();

protected:
    void timerEvent(QTimerEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    static void reseed(uint seed);
    static int next();

    int *m_colors;
    QString m_code;
};
