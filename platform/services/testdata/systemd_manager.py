'''A systemd service manager for the layer's tests, as a python-dbusmock template.

It answers the org.freedesktop.systemd1 Manager and Unit calls that the layer
makes: ListUnits, ListUnitFiles, GetUnit, LoadUnit, StartUnit, StopUnit, EnableUnitFiles,
DisableUnitFiles, Reload, and the Unit properties (Id, Description,
LoadState, ActiveState, SubState, UnitFileState, FragmentPath, Job). Reload
reads the unit files of the folder given as the parameter "unit_dir".

The test steers it through the mock interface:
  AddUnit(name, description, active_state, sub_state)
  SetUnitState(name, active_state, sub_state)
  SetFailsToStart(name, fails)
  HangFor(seconds)    the unit lookups (GetUnit, LoadUnit) answer only after so long
The parameter "installed" lists unit files that are installed but not loaded.
'''

import os
import time

import dbus

from dbusmock import MOCK_IFACE

BUS_NAME = 'org.freedesktop.systemd1'
MAIN_OBJ = '/org/freedesktop/systemd1'
MAIN_IFACE = 'org.freedesktop.systemd1.Manager'
UNIT_IFACE = 'org.freedesktop.systemd1.Unit'
SYSTEM_BUS = False

NO_SUCH_UNIT = 'org.freedesktop.systemd1.NoSuchUnit'


def unit_path(name):
    return MAIN_OBJ + '/unit/' + ''.join(c if c.isascii() and c.isalnum() else '_%02x' % ord(c) for c in name)


def load(mock, parameters):
    mock.units = {}       # name -> object path, the units the manager has loaded
    mock.fails = set()    # units whose start fails
    mock.from_files = set()
    mock.unit_dir = parameters.get('unit_dir', '') if parameters else ''
    mock.next_job = 1
    mock.hang = 0
    mock.installed = list((parameters or {}).get('installed', []))  # unit files not loaded
    mock.AddProperties(MAIN_IFACE, {'Version': dbus.String('252')})
    for unit in (parameters or {}).get('units', []):
        add_unit(mock, unit[0], unit[1], unit[2], unit[3])


def unit_object(mock, name):
    if name not in mock.units:
        raise dbus.exceptions.DBusException(f'Unit {name} not loaded.', name=NO_SUCH_UNIT)
    return mock.units[name]


def set_props(mock, name, props):
    from dbusmock import mockobject
    mockobject.objects[mock.units[name]].UpdateProperties(UNIT_IFACE, props)


def add_unit(mock, name, description, active, sub, fragment=''):
    name = str(name)
    path = unit_path(name)
    props = {
        'Id': dbus.String(name),
        'Description': dbus.String(description),
        'LoadState': dbus.String('loaded'),
        'ActiveState': dbus.String(active),
        'SubState': dbus.String(sub),
        'UnitFileState': dbus.String('disabled'),
        'FragmentPath': dbus.String(fragment),
        'Job': dbus.Struct((dbus.UInt32(0), dbus.ObjectPath('/')), signature='uo'),
    }
    from dbusmock import mockobject
    if path in mockobject.objects:
        # Loaded now: a unit that was not found before, or one the manager had.
        mock.units[name] = path
        del props['Job']  # unchanged, and dbusmock cannot send a changed struct
        set_props(mock, name, props)
    else:
        mock.AddObject(path, UNIT_IFACE, props, [])
        mock.units[name] = path


def new_job(mock):
    job = mock.next_job
    mock.next_job += 1
    return dbus.ObjectPath(f'{MAIN_OBJ}/job/{job}')


@dbus.service.method(MAIN_IFACE, in_signature='', out_signature='a(ssssssouso)')
def ListUnits(self):
    from dbusmock import mockobject
    result = []
    for name, path in sorted(self.units.items()):
        p = mockobject.objects[path].props[UNIT_IFACE]
        result.append((name, p['Description'], p['LoadState'], p['ActiveState'], p['SubState'], '',
                       dbus.ObjectPath(path), dbus.UInt32(0), '', dbus.ObjectPath('/')))
    return dbus.Array(result, signature='(ssssssouso)')


@dbus.service.method(MAIN_IFACE, in_signature='', out_signature='a(ss)')
def ListUnitFiles(self):
    # The loaded units' files, and the files of the unit folder.
    from dbusmock import mockobject
    result = {}
    for name, path in self.units.items():
        p = mockobject.objects[path].props[UNIT_IFACE]
        result[name] = ('/lib/systemd/system/' + name, p['UnitFileState'] or 'static')
    if self.unit_dir and os.path.isdir(self.unit_dir):
        for name in os.listdir(self.unit_dir):
            if name.endswith('.service') and name not in result:
                result[name] = (os.path.join(self.unit_dir, name), 'disabled')
    for name in self.installed:
        result.setdefault(name, ('/lib/systemd/system/' + name, 'disabled'))
    return dbus.Array(sorted(result.values()), signature='(ss)')


@dbus.service.method(MAIN_IFACE, in_signature='s', out_signature='o')
def GetUnit(self, name):
    if self.hang:
        time.sleep(self.hang)
    return dbus.ObjectPath(unit_object(self, str(name)))


@dbus.service.method(MAIN_IFACE, in_signature='s', out_signature='o')
def LoadUnit(self, name):
    from dbusmock import mockobject
    if self.hang:
        time.sleep(self.hang)
    name = str(name)
    if name in self.units:
        return dbus.ObjectPath(self.units[name])
    if name in self.installed:
        add_unit(self, name, name, 'inactive', 'dead', '/lib/systemd/system/' + name)
        return dbus.ObjectPath(self.units[name])
    # As systemd does, a name without a unit file gets a unit that is not found.
    path = unit_path(name)
    if path not in mockobject.objects:
        self.AddObject(path, UNIT_IFACE, {
            'Id': dbus.String(name), 'Description': dbus.String(name), 'LoadState': dbus.String('not-found'),
            'ActiveState': dbus.String('inactive'), 'SubState': dbus.String('dead'),
            'UnitFileState': dbus.String(''), 'FragmentPath': dbus.String(''),
            'Job': dbus.Struct((dbus.UInt32(0), dbus.ObjectPath('/')), signature='uo')}, [])
    return dbus.ObjectPath(path)


@dbus.service.method(MAIN_IFACE, in_signature='ss', out_signature='o')
def StartUnit(self, name, _mode):
    name = str(name)
    unit_object(self, name)
    if name in self.fails:
        set_props(self, name, {'ActiveState': dbus.String('failed'), 'SubState': dbus.String('failed')})
    else:
        set_props(self, name, {'ActiveState': dbus.String('active'), 'SubState': dbus.String('running')})
    return new_job(self)


@dbus.service.method(MAIN_IFACE, in_signature='ss', out_signature='o')
def StopUnit(self, name, _mode):
    name = str(name)
    unit_object(self, name)
    set_props(self, name, {'ActiveState': dbus.String('inactive'), 'SubState': dbus.String('dead')})
    return new_job(self)


def file_names(files):
    return [os.path.basename(str(f)) for f in files]


@dbus.service.method(MAIN_IFACE, in_signature='asbb', out_signature='ba(sss)')
def EnableUnitFiles(self, files, _runtime, _force):
    changes = []
    for name in file_names(files):
        if not os.path.exists(os.path.join(self.unit_dir, name)) and name not in self.units:
            raise dbus.exceptions.DBusException(f'Unit file {name} does not exist.',
                                                name='org.freedesktop.DBus.Error.FileNotFound')
        if name in self.units:
            set_props(self, name, {'UnitFileState': dbus.String('enabled')})
        changes.append(('symlink', f'/etc/systemd/system/multi-user.target.wants/{name}',
                        os.path.join(self.unit_dir, name)))
    return (True, dbus.Array(changes, signature='(sss)'))


@dbus.service.method(MAIN_IFACE, in_signature='asb', out_signature='a(sss)')
def DisableUnitFiles(self, files, _runtime):
    changes = []
    for name in file_names(files):
        if name in self.units:
            set_props(self, name, {'UnitFileState': dbus.String('disabled')})
            changes.append(('unlink', f'/etc/systemd/system/multi-user.target.wants/{name}', ''))
    return dbus.Array(changes, signature='(sss)')


@dbus.service.method(MAIN_IFACE, in_signature='', out_signature='')
def Reload(self):
    from dbusmock import mockobject
    present = set()
    if self.unit_dir and os.path.isdir(self.unit_dir):
        for name in os.listdir(self.unit_dir):
            path = os.path.join(self.unit_dir, name)
            if not name.endswith('.service') or not os.path.isfile(path):
                continue
            present.add(name)
            description = name
            with open(path, encoding='utf-8', errors='replace') as f:
                for line in f:
                    if line.startswith('Description='):
                        description = line[len('Description='):].rstrip('\n').replace('%%', '%')
            if name in self.units:
                set_props(self, name, {'Description': dbus.String(description)})
            else:
                add_unit(self, name, description, 'inactive', 'dead', path)
                self.from_files.add(name)
    for name in list(self.from_files - present):
        p = mockobject.objects[self.units[name]].props[UNIT_IFACE]
        if p['ActiveState'] in ('inactive', 'failed'):
            self.RemoveObject(self.units.pop(name))
            self.from_files.discard(name)


@dbus.service.method(MOCK_IFACE, in_signature='ssss', out_signature='')
def AddUnit(self, name, description, active, sub):
    add_unit(self, name, description, active, sub)


@dbus.service.method(MOCK_IFACE, in_signature='sss', out_signature='')
def SetUnitState(self, name, active, sub):
    unit_object(self, str(name))
    set_props(self, str(name), {'ActiveState': dbus.String(active), 'SubState': dbus.String(sub)})


@dbus.service.method(MOCK_IFACE, in_signature='sb', out_signature='')
def SetFailsToStart(self, name, fails):
    if fails:
        self.fails.add(str(name))
    else:
        self.fails.discard(str(name))


@dbus.service.method(MOCK_IFACE, in_signature='u', out_signature='')
def HangFor(self, seconds):
    self.hang = seconds
