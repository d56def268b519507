/*
 * Draws random letters and colours from one replaceable generator and paints them with noise.
 * Construction and the five-minute timer reseed from the clock before drawing; refresh and a
 * double click continue the running sequence. The colour table is common to all frames, whereas
 * the code belongs to one frame. Painting draws numbers too, so each repaint moves the sequence on
 * and scatters the noise anew while the code stays.
 */
#include "VtVerificationCodeFrame.h"

#include <QPainter>
#include <QTime>
#include <QTimerEvent>

#include <random>

namespace {
// One colour table shared by every frame.
int g_colors[4] = {2, 2, 2, 2};

std::minstd_rand &builtInEngine()
{
    // Each thread has its own engine, so the built-in generator needs no lock.
    thread_local std::minstd_rand engine(1);
    return engine;
}

VtVerificationCodeFrame::Reseed g_reseed;
VtVerificationCodeFrame::Next g_next;
} // namespace

void VtVerificationCodeFrame::setRandomSource(Reseed reseed, Next next)
{
    g_reseed = std::move(reseed);
    g_next = std::move(next);
}

uint VtVerificationCodeFrame::clockSeed()
{
    const QTime now = QTime::currentTime();
    // Ranges from 0 to 59999, as 59 s and 999 ms give 59999.
    return uint(now.second() * 1000 + now.msec());
}

void VtVerificationCodeFrame::reseed(uint seed)
{
    if (g_reseed)
        g_reseed(seed);
    else
        builtInEngine().seed(seed == 0 ? 1 : seed);
}

int VtVerificationCodeFrame::next()
{
    if (g_next)
        return g_next();
    return int(builtInEngine()() & 0x7fffffff);
}

VtVerificationCodeFrame::VtVerificationCodeFrame(QWidget *parent)
    : QFrame(parent), m_colors(g_colors)
{
    reseed(clockSeed());
    makeColors();
    m_code = makeCode();
    setFixedSize(90, 30);
    startTimer(300000, Qt::CoarseTimer);
}

VtVerificationCodeFrame::~VtVerificationCodeFrame() = default;

void VtVerificationCodeFrame::makeColors()
{
    // Gives 2 to 17, which skips the two bitmap values color0 and color1 at the start of
    // Qt::GlobalColor.
    for (int i = 0; i < 4; ++i)
        m_colors[i] = next() % 16 + 2;
}

QString VtVerificationCodeFrame::makeCode()
{
    QString code;
    for (int i = 0; i < 4; ++i)
    {
        // Two draws per letter, case first: 7 and then 27 give 'b', since 7 is odd and 27 % 26 is
        // 1. An installed source must supply its numbers in this order.
        const bool lower = next() % 2 == 1;
        const int letter = next() % 26;
        code.append(QChar((lower ? 'a' : 'A') + letter));
    }
    return code;
}

void VtVerificationCodeFrame::refresh()
{
    makeColors();
    m_code = makeCode();
    repaint();
}

void VtVerificationCodeFrame::timerEvent(QTimerEvent *event)
{
    Q_UNUSED(event);
    reseed(clockSeed());
    makeColors();
    m_code = makeCode();
    update();
}

void VtVerificationCodeFrame::mouseDoubleClickEvent(QMouseEvent *event)
{
    Q_UNUSED(event);
    makeColors();
    m_code = makeCode();
    repaint();
}

void VtVerificationCodeFrame::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setFont(QFont(QStringLiteral("Comic Sans MS"), 16));
    for (int i = 0; i < 4 && i < m_code.size(); ++i)
    {
        painter.setPen(QColor(Qt::GlobalColor(m_colors[i])));
        painter.drawText(QRect(22 * i, 0, 22, 30), Qt::AlignCenter, QString(m_code.at(i)));
    }
    for (int j = 0; j < 150; ++j)
    {
        painter.setPen(QColor(Qt::GlobalColor(m_colors[j % 4])));
        const int y = next() % 29;
        const int x = next() % 99;
        painter.drawPoint(x, y);
    }
}
