/*
 * Opens the item editor over a started store and lets a test work it by object name, as a user
 * would with keyboard and mouse. The constructor settles the store's role, business kind and
 * preparation setting, so they are in place before open() builds the page from them. The input
 * helpers then act on that page, and state(), text() and error() read the outcome. All of these
 * need open() to have been called first.
 */
#pragma once

#include "features/catalogo/editor/articulo_editor_page.h"
#include "support/store_fixtures.h"
#include "theme/velto_theme.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace velto::test {

// The item editor opened over a store on a temporary database, with an administrator signed in.
struct EditorScene {
    // Declared before the page, so the store outlives the editor that refers to it.
    StoreFixture fixture;
    std::unique_ptr<ArticuloEditorPage> page;

    // "Nuevo" of the supplier card, when set before the editor opens.
    SupplierCreator createSupplier;

    explicit EditorScene(BusinessKind kind = BusinessKind::retail, bool preparesProducts = true,
                         std::optional<QUrl> cloudOrigin = std::nullopt) {
        // The origin and the short 400 ms timeout go in before start(), so the store starts with
        // them.
        if (cloudOrigin) {
            fixture.cloudOrigin = *cloudOrigin;
            fixture.cloudCallTimeout = std::chrono::milliseconds(400);
        }
        fixture.start();
        store().signIn(UserRole::admin);
        store().setBusinessKind(kind);
        store().setPreparesProductsEnabled(preparesProducts);
    }

    TestStore& store() { return *fixture.store; }

    // Can be called again for another article: the new page is built before the old one is
    // deleted, and pointers or references to the old page's widgets are then dead. createSupplier
    // is read here, so setting it later has no effect on an open page.
    ArticuloEditorPage& open(std::optional<CatalogItem> item = std::nullopt, QSize size = {1280, 900}) {
        page = std::make_unique<ArticuloEditorPage>(store(), std::move(item), createSupplier);
        VeltoTheme::dark().applyToApplication();
        page->resize(size);
        page->show();
        QCoreApplication::processEvents();
        return *page;
    }
    const ArticuloEditorState& state() const { return page->editorState(); }

    template <typename Widget = QWidget> Widget* find(const QString& name) {
        return page->findChild<Widget*>(name);
    }
    // Replaces the whole text by typing over the selection. A failed check leaves only this
    // helper, not the calling test, which holds for the other helpers too.
    void type(const QString& name, const QString& text) {
        auto* field = find<QLineEdit>(name);
        QVERIFY2(field != nullptr, qPrintable(name));
        field->setFocus();
        field->selectAll();
        // Typing nothing would leave the selected text in place, so an empty text is entered as a
        // Backspace over the selection.
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, text);
    }
    void click(const QString& name) {
        auto* button = find<QAbstractButton>(name);
        QVERIFY2(button != nullptr, qPrintable(name));
        // Does nothing on a disabled button, as with a real click.
        button->click();
        QCoreApplication::processEvents();
    }
    void choose(const QString& name, int value) {
        auto* box = find<QComboBox>(name);
        QVERIFY2(box != nullptr, qPrintable(name));
        const int at = box->findData(value);
        QVERIFY(at >= 0);
        box->setCurrentIndex(at);
        // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is sent by
        // hand to reach handlers bound to it.
        emit box->activated(at);
        QCoreApplication::processEvents();
    }
    // Picks the entry of a drop-down whose value is `value`, as a user would.
    void chooseValue(const QString& name, const QVariant& value) {
        auto* box = find<QComboBox>(name);
        QVERIFY2(box != nullptr, qPrintable(name));
        const int at = box->findData(value);
        QVERIFY2(at >= 0, qPrintable(value.toString()));
        box->setCurrentIndex(at);
        emit box->activated(at);
        QCoreApplication::processEvents();
    }
    // The marker tells a missing label apart from one that is there but empty.
    QString text(const QString& name) {
        auto* label = find<QLabel>(name);
        return label != nullptr ? label->text() : QStringLiteral("<none>");
    }
    // A hidden card counts as no error, even if it still holds an earlier text.
    QString error() {
        auto* card = find<QLabel>(QStringLiteral("editorError"));
        return card != nullptr && card->isVisible() ? card->text() : QString();
    }
};

} // namespace velto::test
