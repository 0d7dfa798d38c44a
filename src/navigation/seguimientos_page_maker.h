#pragma once

class QWidget;

namespace velto {

class VeltoStore;

// The follow-ups workspace of the menu entry "seguimientos", with its openers.
QWidget* makeSeguimientosPage(VeltoStore& store, QWidget* parent = nullptr);

} // namespace velto
