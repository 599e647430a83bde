#pragma once

#include "programme/ProgrammeConfiguration.h"

#include <QDialog>
#include <QStringList>

#include <optional>

class QListWidget;
class QTableWidget;

namespace dotarix {

// "Výběr OP": the configurations found, first one selected.
class TProgrammeChoice : public QDialog {
    Q_OBJECT
public:
    // entries are "name=path" lines.
    explicit TProgrammeChoice(const QStringList& entries, QWidget* parent = nullptr);
    int SelectedIndex() const;
    QListWidget* List() const { return list_; }

private:
    QListWidget* list_;
};

// The grant schema choice with name, code-list file and key name.
class TGrantSchemaChoice : public QDialog {
    Q_OBJECT
public:
    TGrantSchemaChoice(const QList<GrantSchemaEntry>& schemas, bool regional, QWidget* parent = nullptr);
    int SelectedIndex() const;
    QTableWidget* Grid() const { return grid_; }

private:
    QTableWidget* grid_;
};

// Modal runs of both; empty when cancelled.
std::optional<int> ChooseProgramme(const QStringList& entries, QWidget* parent);
std::optional<GrantSchemaEntry> ChooseGrantSchemaDialog(
    const QList<GrantSchemaEntry>& schemas, bool regional, QWidget* parent);

} // namespace dotarix
