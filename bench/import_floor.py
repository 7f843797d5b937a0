#!/usr/bin/env python3
"""The floor of an import of a field sheet: a plain Python import with the csv module and
sqlite3's executemany, one transaction per unit, into the same population files (a new unit's
file copied from amostra.mdb, its header added to arboreal.mdb). The batch tool's importar is
timed against it by bench/import_bench.sh.

    python3 bench/import_floor.py POP SHEET.csv
"""
import csv
import os
import shutil
import sqlite3
import sys


def main(population, sheet):
    units = {}  # number → rows, in order of first appearance
    with open(sheet, newline="", encoding="utf-8") as f:
        rows = csv.reader(f, delimiter=";")
        header = next(rows)
        at = {name: i for i, name in enumerate(header)}

        def number(cell, kind):
            cell = cell.strip()
            return kind(cell.replace(",", ".")) if cell else None

        for r in rows:
            unit = r[at["UP"]].strip().zfill(4)
            units.setdefault(unit, []).append(
                (number(r[at["Nº"]], int) if "Nº" in at else None,
                 number(r[at["US"]], int),
                 number(r[at["Piq"]], int) if "Piq" in at else None,
                 r[at["Código"]] or None,
                 number(r[at["CAP"]], float),
                 number(r[at["H_Com"]], float),
                 number(r[at["QL"]], int) if "QL" in at else None,
                 None))
    main_db = sqlite3.connect(os.path.join(population, "arboreal.mdb"))
    known = {n.strip() for (n,) in main_db.execute('SELECT "Número" FROM "Cab_Amostra"')}
    model = os.path.join(population, "amostra.mdb")
    for unit, trees in units.items():
        path = os.path.join(population, unit + ".mdb")
        if not os.path.exists(path):
            shutil.copyfile(model, path)
        db = sqlite3.connect(path)
        with db:
            db.executemany('INSERT INTO "0" ("Nº", "US", "Piq", "Código", "CAP", "H_Com", "QL", '
                           '"Observações") VALUES (?, ?, ?, ?, ?, ?, ?, ?)', trees)
        db.close()
    with main_db:
        main_db.executemany('INSERT INTO "Cab_Amostra" ("Número") VALUES (?)',
                            [(u,) for u in units if u not in known])
    main_db.close()
    print(f"{sum(len(t) for t in units.values())} árvores em {len(units)} unidades")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
