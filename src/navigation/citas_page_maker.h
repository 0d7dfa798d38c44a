#pragma once

class QWidget;

namespace velto {

class VeltoStore;

// The appointments page of the section "citas" and the menu entry "agenda", with its openers.
QWidget* makeCitasPage(VeltoStore& store, QWidget* parent = nullptr);

} // namespace velto
