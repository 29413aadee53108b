"""Feature flags: tavoro.GLFeatures, one flag per GL version and per GL
extension of the pinned registry, and GL46's natives that fill it and that
tell whether a command is available (written by hand in
src/gl/gl46_features.cpp)."""
import xml.etree.ElementTree as ET

import catalogue as C
import gl46

NATIVES = ('isAvailable', 'features')
JAVA = '''    /**
     * Whether a GL command has an entry: the dispatch tables were filled and
     * the GL library or the current context offered the command.
     *
     * @param command a command's name, such as "glCreateBuffers"
     * @return true when calling it reaches GL; false for a name that is no GL command
     * @throws NullPointerException when {@code command} is null
     */
    public native boolean isAvailable(String command);

    /**
     * What the current context offers: its version, profile and extensions.
     *
     * @return the flags, read from the context now
     * @throws IllegalStateException when no context is current or GL does not say its version
     */
    public native GLFeatures features();'''


def registry_features(gl_xml):
    """((major, minor) per GL version, extension names), in registry order."""
    root = ET.parse(gl_xml).getroot()
    versions = [tuple(int(n) for n in f.get('number').split('.')) for f in root.iter('feature') if f.get('api') == 'gl']
    extensions = [x.get('name') for x in root.find('extensions')
                  if {'gl', 'glcore'} & set(x.get('supported', '').split('|'))]
    return versions, extensions


def files(template, gl_xml):
    versions, extensions = registry_features(gl_xml)
    text = template(
        'GLFeatures.java.tmpl', registry=C.source_name(gl_xml), versions=len(versions), extensions=len(extensions),
        version_fields='\n'.join('    /** Whether the context is OpenGL %d.%d or later. */\n    public final boolean '
                                 'OpenGL%d%d;' % (a, b, a, b) for a, b in versions),
        extension_fields='\n'.join('    /** Whether the context offers {@code %s}. */\n    public final boolean %s;'
                                   % (n, n) for n in extensions),
        version_flags='\n'.join('        OpenGL%d%d = major > %d || major == %d && minor >= %d;' % (a, b, a, a, b)
                                for a, b in versions),
        extension_flags='\n'.join('        %s = named[%d];' % (n, i) for i, n in enumerate(extensions)),
        cases='\n'.join('            case "%s": return %d;' % (n, i) for i, n in enumerate(extensions)))
    return {'java/generated/tavoro/GLFeatures.java': text}, JAVA, {gl46.PREFIX + n for n in NATIVES}
