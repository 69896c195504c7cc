"""Reads the two CSV tables of the configurator back with Python's csv module.

Every line must end with CR LF; the text is Windows-1251 and tab-separated. Prints each row
of each file as its fields joined by '|', in UTF-8, files in the order given.
"""
import csv
import io
import sys

for path in sys.argv[1:]:
    data = open(path, 'rb').read()
    if data.count(b'\n') != data.count(b'\r\n') or not data.endswith(b'\r\n'):
        sys.exit(f'{path}: a line does not end with CR LF')
    text = data.decode('cp1251')
    print(f'== {path.rsplit("/", 1)[-1]}')
    for row in csv.reader(io.StringIO(text, newline=''), delimiter='\t', quoting=csv.QUOTE_NONE):
        print('|'.join(row))
