#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace velto {

class IconGlyph;

// Where the business's users are administered: in the portal, or here with the local users that
// can be published to the business directory.
class DirectoryCard : public QFrame {
    Q_OBJECT

public:
    explicit DirectoryCard(QWidget* parent = nullptr);

    void showPortal();
    // `ready` users can be published; the "Publicar" button shows only when there is one.
    void showLocal(qsizetype ready);

    // The portal's address and where in it the team is.
    static QString portalPlace();

signals:
    void publishRequested();

private:
    IconGlyph* portalIcon;
    IconGlyph* localIcon;
    QLabel* title;
    QLabel* text;
    QPushButton* publish;
};

} // namespace velto
