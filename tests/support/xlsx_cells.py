#!/usr/bin/env python3
"""Reads a workbook (.xlsx) as a spreadsheet program does, with the standard library alone
(zipfile, xml.etree), and prints what its first worksheet (or the one its second argument
names by number, 1 the first) holds, one line a cell:

    sheet<TAB>NAME
    A1<TAB>s<TAB>text           a text cell (shared or inline string)
    B2<TAB>n<TAB>21.5           a number cell without a date format (Python's repr)
    A2<TAB>d<TAB>2024-01-31T10:00:30.000<TAB>FORMAT
                                a number cell whose style has a date-time format, read as
                                the date-time it shows (days since 1899-12-30), to the ms

Used by the tests of the workbook export; exits 1 with a message for a file that is no
workbook.
"""
import datetime
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

NS = {
    "m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
    "r": "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
}
REL = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}id"
# The built-in number formats that are dates or times.
BUILTIN_DATES = set(range(14, 23)) | set(range(45, 48))


def text_of(node):
    return "".join(t.text or "" for t in node.iter("{%s}t" % NS["m"]))


def date_formats(book):
    """Indexes of the cell styles (cellXfs) whose number format is a date-time."""
    styles = ET.fromstring(book.read("xl/styles.xml"))
    codes = {}
    for fmt in styles.iterfind("m:numFmts/m:numFmt", NS):
        codes[int(fmt.get("numFmtId"))] = fmt.get("formatCode")
    dates = {}
    for i, xf in enumerate(styles.iterfind("m:cellXfs/m:xf", NS)):
        fid = int(xf.get("numFmtId", "0"))
        code = codes.get(fid, "")
        plain = re.sub(r'"[^"]*"|\[[^\]]*\]|\\.', "", code)
        if fid in BUILTIN_DATES or re.search(r"[yd]", plain) and re.search(r"[hs]", plain):
            dates[i] = code or str(fid)
    return dates


def main(path, number=1):
    try:
        book = zipfile.ZipFile(path)
    except (OSError, zipfile.BadZipFile) as error:
        print("not a workbook: %s" % error, file=sys.stderr)
        return 1
    workbook = ET.fromstring(book.read("xl/workbook.xml"))
    sheets = workbook.findall("m:sheets/m:sheet", NS)
    if number > len(sheets):
        print("no worksheet %d of %d" % (number, len(sheets)), file=sys.stderr)
        return 1
    sheet = sheets[number - 1]
    rels = ET.fromstring(book.read("xl/_rels/workbook.xml.rels"))
    target = next(r.get("Target") for r in rels if r.get("Id") == sheet.get(REL))
    shared = []
    if "xl/sharedStrings.xml" in book.namelist():
        strings = ET.fromstring(book.read("xl/sharedStrings.xml"))
        shared = [text_of(si) for si in strings.iterfind("m:si", NS)]
    dates = date_formats(book)
    out = ["sheet\t" + sheet.get("name")]
    data = ET.fromstring(book.read("xl/" + target.lstrip("/").removeprefix("xl/")))
    for cell in data.iterfind("m:sheetData/m:row/m:c", NS):
        ref, kind, style = cell.get("r"), cell.get("t", "n"), int(cell.get("s", "0"))
        value = cell.find("m:v", NS)
        if kind == "s":
            out.append("%s\ts\t%s" % (ref, shared[int(value.text)]))
        elif kind == "inlineStr":
            out.append("%s\ts\t%s" % (ref, text_of(cell.find("m:is", NS))))
        elif kind == "str":
            out.append("%s\ts\t%s" % (ref, value.text or ""))
        elif value is None:
            continue
        elif style in dates:
            ms = round(float(value.text) * 86400000)
            when = datetime.datetime(1899, 12, 30) + datetime.timedelta(milliseconds=ms)
            shown = when.strftime("%Y-%m-%dT%H:%M:%S.") + "%03d" % (when.microsecond // 1000)
            out.append("%s\td\t%s\t%s" % (ref, shown, dates[style]))
        else:
            out.append("%s\tn\t%r" % (ref, float(value.text)))
    sys.stdout.write("\n".join(out) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 1))
