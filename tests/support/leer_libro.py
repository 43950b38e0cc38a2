"""Dumps a workbook as JSON for the export tests: the sheet names, the first
sheet's cells (value, type, number format, font, fill, border) and its column
widths. Read with openpyxl, an implementation independent of the writer.

Usage: leer_libro.py LIBRO.xlsx
"""
import datetime
import json
import sys

import openpyxl
from openpyxl.utils import get_column_letter


def color(c):
    if c is None or c.type != "rgb":
        return None
    return c.rgb


def celda(c):
    v = c.value
    if isinstance(v, datetime.datetime):
        tipo, valor = "fecha", v.isoformat(sep=" ")
    elif isinstance(v, datetime.time):
        tipo, valor = "hora", v.isoformat()
    elif isinstance(v, str) and v.startswith("="):
        tipo, valor = "formula", v
    elif isinstance(v, str):
        tipo, valor = "texto", v
    elif isinstance(v, bool):
        tipo, valor = "booleano", v
    elif isinstance(v, (int, float)):
        tipo, valor = "numero", v
    else:
        tipo, valor = "vacia", None
    relleno = color(c.fill.fgColor) if c.fill is not None and c.fill.fill_type == "solid" else None
    return {
        "fila": c.row,
        "col": c.column,
        "tipo": tipo,
        "valor": valor,
        "formato": c.number_format,
        "negrita": bool(c.font.b),
        "tamano": c.font.sz,
        "color": color(c.font.color),
        "relleno": relleno,
        "borde": [c.border.left.style, c.border.right.style, c.border.top.style, c.border.bottom.style],
    }


def main():
    libro = openpyxl.load_workbook(sys.argv[1])
    hoja = libro.worksheets[0]
    celdas = []
    for fila in hoja.iter_rows():
        for c in fila:
            if c.value is not None or c.has_style:
                celdas.append(celda(c))
    anchos = {}
    for letra, dim in hoja.column_dimensions.items():
        if dim.customWidth or dim.width:
            for col in range(dim.min or 1, (dim.max or dim.min or 1) + 1):
                anchos[get_column_letter(col)] = dim.width if dim.customWidth else None
    ps = hoja.page_setup
    ajuste = hoja.sheet_properties.pageSetUpPr
    impresion = {
        "orientacion": ps.orientation or "",
        "papel": str(ps.paperSize or ""),
        "ajustarPagina": bool(ajuste.fitToPage) if ajuste is not None else False,
        # Absent, both mean 1 (the file format's default).
        "paginasAncho": str(ps.fitToWidth if ps.fitToWidth is not None else 1),
        "paginasAlto": str(ps.fitToHeight if ps.fitToHeight is not None else 1),
        "filasRepetidas": hoja.print_title_rows or "",
        "inmovilizada": hoja.freeze_panes or "",
    }
    json.dump({"hojas": libro.sheetnames, "activa": libro.active.title, "celdas": celdas, "anchos": anchos,
               "impresion": impresion},
              sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
