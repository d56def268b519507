/*
 * Lays out a row of small part edits with separator labels, links neighbours so that focus can
 * walk along the row, and joins or splits the address text. A build fills only the array of the
 * current mode, so text(), setText() and parts() test that array's first element before using it.
 * In IPv4 mode a change in any part is passed on as a signal carrying the whole address.
 */
#include "VtIpAddrEdit.h"

#include "VtIpPartLineEdit.h"

#include <QCoreApplication>
#include <QLabel>
#include <QRegExpValidator>

VtIpAddrEdit::VtIpAddrEdit(QWidget *parent, int mode) : QWidget(parent), m_mode(mode)
{
    setFixedHeight(25);
    buildParts();
}

VtIpAddrEdit::~VtIpAddrEdit() = default;

void VtIpAddrEdit::setMode(int mode)
{
    // buildParts() only adds children and removes none, hence the single call.
    m_mode = mode;
    buildParts();
}

void VtIpAddrEdit::buildParts()
{
    // A mode that is neither IPv4 nor MAC creates nothing.
    if (m_mode == IPv4)
    {
        for (int i = 0; i < 4; ++i)
        {
            m_ip[i] = new VtIpPartLineEdit(this, 0);
            // The parts start at x = 0, 30, 60 and 90. The dots at 27, 57 and 87 lie across the
            // joints and, being created later, are stacked above the parts.
            m_ip[i]->setGeometry(30 * i, 0, 30, 22);
        }
        for (int i = 0; i < 3; ++i)
        {
            auto *dot = new QLabel(QStringLiteral(" ."), this);
            dot->setGeometry(27 + 30 * i, 1, 6, 18);
            dot->setAlignment(Qt::AlignCenter);
        }
        for (int i = 0; i < 4; ++i)
        {
            // Linked only after all parts exist, because each one needs its right neighbour. Null
            // at either end means there is nowhere to go.
            m_ip[i]->setPrevTabEdit(i > 0 ? m_ip[i - 1] : nullptr);
            m_ip[i]->setNextTabEdit(i < 3 ? m_ip[i + 1] : nullptr);
            connect(m_ip[i], &QLineEdit::textChanged, this, &VtIpAddrEdit::textChangedSlot);
            connect(m_ip[i], &QLineEdit::textEdited, this, &VtIpAddrEdit::textEditedSlot);
        }
        for (int i = 0; i < 3; ++i)
            setTabOrder(m_ip[i], m_ip[i + 1]);
    }
    else if (m_mode == MAC)
    {
        for (int i = 0; i < 6; ++i)
        {
            m_mac[i] = new VtIpPartLineEdit(this, 1);
            m_mac[i]->setGeometry(2 + 27 * i, 1, 27, 22);
        }
        for (int i = 0; i < 5; ++i)
        {
            auto *colon = new QLabel(QCoreApplication::translate("VtIpAddrEdit", ":"), this);
            colon->setGeometry(27 * (i + 1), 1, 4, 22);
        }
        for (int i = 0; i < 6; ++i)
        {
            m_mac[i]->setPrevTabEdit(i > 0 ? m_mac[i - 1] : nullptr);
            m_mac[i]->setNextTabEdit(i < 5 ? m_mac[i + 1] : nullptr);
        }
    }
}

QList<VtIpPartLineEdit *> VtIpAddrEdit::parts() const
{
    QList<VtIpPartLineEdit *> list;
    if (m_mode == IPv4 && m_ip[0])
        list = {m_ip[0], m_ip[1], m_ip[2], m_ip[3]};
    else if (m_mode == MAC && m_mac[0])
        list = {m_mac[0], m_mac[1], m_mac[2], m_mac[3], m_mac[4], m_mac[5]};
    return list;
}

QString VtIpAddrEdit::joinedIpText() const
{
    // Reads the parts without a null test, so the IPv4 parts must exist. An empty part leaves a
    // gap, as in "10..0.1".
    return QStringLiteral("%1.%2.%3.%4")
        .arg(m_ip[0]->text(), m_ip[1]->text(), m_ip[2]->text(), m_ip[3]->text());
}

QString VtIpAddrEdit::text() const
{
    if (m_mode == IPv4 && m_ip[0])
    {
        // One empty part makes the whole result empty, unlike the change signals, which do carry
        // such gaps.
        for (VtIpPartLineEdit *part : m_ip)
            if (part->text().isEmpty())
                return QString();
        return joinedIpText();
    }
    if (m_mode == MAC && m_mac[0])
        return QStringLiteral("%1-%2-%3-%4-%5-%6")
            .arg(m_mac[0]->text(), m_mac[1]->text(), m_mac[2]->text(), m_mac[3]->text(),
                 m_mac[4]->text(), m_mac[5]->text());
    return QString();
}

void VtIpAddrEdit::setText(const QString &text)
{
    QString input = text;
    int pos = 0;
    if (m_mode == IPv4 && m_ip[0])
    {
        QRegExpValidator v(
            QRegExp(QStringLiteral(
                "((2[0-4]\\d|25[0-5]|[01]?\\d\\d?)\\.){3}(2[0-4]\\d|25[0-5]|[01]?\\d\\d?)")),
            nullptr);
        if (v.validate(input, pos) != QValidator::Acceptable)
            return;
        const QStringList pieces = text.split(QLatin1Char('.'));
        for (int i = 0; i < 4; ++i)
            m_ip[i]->setText(pieces.at(i));
    }
    else if (m_mode == MAC && m_mac[0])
    {
        // Dashes are required although the labels show colons, matching what text() returns.
        QRegExpValidator v(QRegExp(QStringLiteral("^([0-9A-Fa-f]{2}-){5}[0-9A-Fa-f]{2}$")),
                           nullptr);
        if (v.validate(input, pos) != QValidator::Acceptable)
            return;
        const QStringList pieces = text.split(QLatin1Char('-'));
        for (int i = 0; i < 6; ++i)
            m_mac[i]->setText(pieces.at(i));
    }
}

void VtIpAddrEdit::textChangedSlot(const QString &)
{
    emit textChanged(joinedIpText());
}

void VtIpAddrEdit::textEditedSlot(const QString &)
{
    emit textEdited(joinedIpText());
}
