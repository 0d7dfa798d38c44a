#pragma once

#include <QFrame>

class QLabel;

namespace velto {

// One fiscal document of the invoicing screen's lists: a title in bold over a subtitle and, at its end,
// a status text when it has one, or a chevron when it leads on. A click, Enter or Space chooses it.
class FacturacionDocumentCard : public QFrame {
    Q_OBJECT

public:
    FacturacionDocumentCard(const QString& title, const QString& subtitle, const QString& trailing,
                            bool chevron, QWidget* parent = nullptr);

    QString title() const;
    QString subtitle() const;
    QString trailing() const;

signals:
    void chosen();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* titleLabel;
    QLabel* subtitleLabel;
    QLabel* trailingLabel = nullptr;
};

} // namespace velto
