#!/usr/bin/env python3
# winres.py PROGRAM.exe FILE DESCRIPTION VERSION -- what a Windows program
# carries, read back from the built file as Explorer and the loader read it:
# the PE header's subsystem version (Vista, 6.0), the manifest (UTF-8 code
# page, long paths, per-monitor DPI awareness, the supported systems, run as
# the user), the version resource (name, description, version) and the icons
# (256 pixels down to 16). Reads through MinGW's objdump and windres; prints
# each fault and exits 1, or prints "ok".
import re, subprocess, sys
import xml.etree.ElementTree as ET

program, file, description, version = sys.argv[1:5]
faults = []

headers = subprocess.run(['x86_64-w64-mingw32-objdump', '-p', program], capture_output=True, text=True, check=True).stdout
fields = dict(re.findall(r'^(\w+Version)\s+(\d+)$', headers, re.M))
for field, want in (('MajorSubsystemVersion', '6'), ('MinorSubsystemVersion', '0'),
                    ('MajorOSystemVersion', '6'), ('MinorOSystemVersion', '0')):
    if fields.get(field) != want:
        faults.append(f'{field} is {fields.get(field)}, want {want}')

read = subprocess.run(['x86_64-w64-mingw32-windres', '-J', 'coff', '-O', 'rc', '-i', program], capture_output=True, text=True)
rc = read.stdout if read.returncode == 0 else ''
if read.returncode != 0:
    faults.append('no resources')

def block(kind):  # the lines between BEGIN and END of the first resource of that kind
    m = re.search(r'^\S+ ' + kind + r'\b.*?\nBEGIN\n(.*?)\nEND', rc, re.S | re.M)
    return m.group(1) if m else ''

# The manifest, one quoted rc string a line.
text = ''.join(bytes(line.strip()[1:-1].replace('""', '"'), 'ascii').decode('unicode_escape')
               for line in block('24').splitlines() if line.strip().startswith('"'))
manifests = len(re.findall(r'^\S+ 24 ', rc, re.M))
if manifests != 1:
    faults.append(f'{manifests} manifests, want 1')
try:
    root = ET.fromstring(text)
except ET.ParseError as error:
    root = ET.Element('none')
    faults.append(f'the manifest does not parse: {error}')
settings = {el.tag.split('}')[1]: (el.text or '').strip() for el in root.iter() if el.tag.endswith(
    ('activeCodePage', 'longPathAware', 'dpiAwareness', 'dpiAware'))}
wanted = {'activeCodePage': 'UTF-8', 'longPathAware': 'true', 'dpiAwareness': 'PerMonitorV2, PerMonitor', 'dpiAware': 'true/pm'}
for name, want in wanted.items():
    if settings.get(name) != want:
        faults.append(f'manifest {name} is {settings.get(name)!r}, want {want!r}')
systems = {el.get('Id') for el in root.iter() if el.tag.endswith('supportedOS')}
for guid, name in (('{e2011457-1546-43c5-a5fe-008deee3d3f0}', 'Vista'), ('{35138b9a-5d96-4fbd-8e2d-a2440225f93a}', '7'),
                   ('{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}', '8'), ('{1f676c76-80e1-4239-95bb-83d0f6d0da78}', '8.1'),
                   ('{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}', '10 and 11')):
    if guid not in systems:
        faults.append(f'the manifest does not name Windows {name}')
levels = [el.get('level') for el in root.iter() if el.tag.endswith('requestedExecutionLevel')]
if levels != ['asInvoker']:
    faults.append(f'execution level {levels}, want asInvoker')

values = dict(re.findall(r'VALUE "(\w+)", "([^"]*)"', block('VERSIONINFO')))
for name, want in (('OriginalFilename', file), ('FileDescription', description), ('ProductName', 'PLOVDEMO'),
                   ('FileVersion', version), ('ProductVersion', version)):
    if values.get(name) != want:
        faults.append(f'version resource {name} is {values.get(name)!r}, want {want!r}')

# The icon group: one element a line, its first quoted bytes width and height (0: 256).
sides = sorted({int(w, 8) or 256 for w, h in re.findall(r'"\\(\d{3})\\(\d{3})\\000\\000", 1, 32', block('14')) if w == h})
if sides != [16, 32, 48, 128, 256]:
    faults.append(f'icons of {sides} pixels, want 16, 32, 48, 128 and 256')

for fault in faults:
    print(f'{program}: {fault}')
if not faults:
    print('ok')
sys.exit(1 if faults else 0)
