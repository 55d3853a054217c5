#!/usr/bin/env python3
# Checks the include graph against the layering: a source includes headers of
# its own layer and of the layers it builds on only. A layer is a folder, except
# that platform/host.h is the host interface (with desktop.h, the options of
# the backends with a real window, wavdata.h, the WAV parser of the backends
# that play sound, bitmap, the frame handoff, saver.h, a screensaver's command
# line, saverlist, XScreenSaver's list of hacks, and hostwin, the window model)
# and platform/host_NAME.cpp and .h, or the files of platform/NAME/ (with
# headless.h for host_headless) a backend; a suite in tests/X or bench/X may also
# include X, the test or benchmark helpers and the headless backend.
# usage: tools/includes.py [SOURCE_ROOT]; prints each bad include and exits 1.
import os, re, sys

USES = {'core': '', 'image': 'core', 'vector': 'image', 'effects': 'image', 'assets': '', 'host': 'core',
        'host_headless': 'host', 'host_null': 'host', 'host_sdl': 'host core', 'host_web': 'host', 'host_win32': 'host core', 'platform': 'image host', 'sound': 'image host',
        'demo': 'platform sound effects vector assets host_sdl host_win32', 'recorder': 'demo host_headless', 'tools': 'assets vector demo',
        'tests/support': 'image', 'bench/support': '', 'tests/assets': 'assets vector',
        'tests/demo-show': 'demo', 'tests/recorder': 'recorder tests/demo-show', 'tests/e2e': 'platform sound host_sdl', 'tests/platform': 'platform host_sdl',
        'web': 'demo host_headless', 'tests/web': 'demo', 'bench/platform': 'platform host_sdl', 'bench/web': 'demo',
        'bench/effects': 'effects vector', 'bench/floor': ''}

def layer(path):
    folder = re.fullmatch(r'platform/(sdl|win32)/\w+\.(?:cpp|h)', path)  # a backend grown into a folder
    if folder: return 'host_' + folder.group(1)
    m = re.fullmatch(r'platform/(host_\w+)\.(?:cpp|h)', path) or re.match(r'((?:tests|bench)/[^/]+|[^/]+)/', path)
    return {'platform/host.h': 'host', 'platform/desktop.h': 'host', 'platform/desktop.cpp': 'host', 'platform/wavdata.h': 'host', 'platform/bitmap.h': 'host', 'platform/bitmap.cpp': 'host', 'platform/saver.h': 'host', 'platform/saverlist.h': 'host', 'platform/saverlist.cpp': 'host',
            'platform/hostwin.h': 'host', 'platform/hostwin.cpp': 'host', 'platform/headless.h': 'host_headless'}.get(path) or (m and m.group(1))

def reachable(node):  # the layers node may include; None when the table lacks it
    suite = re.match(r'(tests|bench)/', node) and node not in ('tests/support', 'bench/support')
    seen = {node, 'tests/support', 'bench/support', 'host_headless'} if suite else {node}
    todo = [node if node in USES or not suite else node[6:]]
    while todo and todo[-1] in USES:
        seen.add(todo[-1]); todo += [u for u in USES[todo.pop()].split() if u not in seen]
    return seen if not todo else None

root, bad = (sys.argv[1] if len(sys.argv) > 1 else '.'), 0
for folder, dirs, files in os.walk(root):
    dirs[:] = [d for d in dirs if not d.startswith('.') and d not in ('build', 'node_modules')]
    for path in [os.path.relpath(os.path.join(folder, f), root) for f in files if f.endswith(('.cpp', '.h', '.c'))]:
        node = layer(path) or path
        ok = reachable(node)
        for header in re.findall(r'^\s*#\s*include\s+"([^"]+)"', open(os.path.join(root, path), errors='replace').read(), re.M):
            if ok is None:
                print(f'{path}: "{header}": {node} is not in the table'); bad = 1
            elif '/' in header and layer(header) not in ok:
                print(f'{path}: "{header}": {node} does not build on {layer(header)}'); bad = 1
sys.exit(bad)
