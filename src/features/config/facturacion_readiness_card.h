#pragma once

#include <QFrame>

class QLabel;

namespace velto {

class IconGlyph;

// What still blocks stamping, on the theme's error tone. For an administrator it ends in a tune icon
// and a click, Enter or Space chooses it; for anyone else it only informs.
class FacturacionReadinessCard : public QFrame {
    Q_OBJECT

public:
    explicit FacturacionReadinessCard(QWidget* parent = nullptr);

    void setIssues(const QStringList& issues);
    void setOpenable(bool openable);

    QString subtitle() const;
    bool isOpenable() const { return openable; }

signals:
    void chosen();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* subtitleLabel;
    IconGlyph* tuneIcon;
    bool openable = false;
};

} // namespace velto
