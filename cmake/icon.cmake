# The application icon, rendered from resources/tessavo.svg at build time in
# the sizes the desktops and Windows ask for.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(tessavo_icon_svg ${PROJECT_SOURCE_DIR}/resources/tessavo.svg)

# Adds the rule rendering one square PNG of SIZE pixels, in the icon theme's
# folder layout; sets OUT to its path.
function(tessavo_icon_png size out)
  set(dir ${PROJECT_BINARY_DIR}/icons/${size}x${size}/apps)
  add_custom_command(OUTPUT ${dir}/tessavo.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${dir}/tessavo.png ${tessavo_icon_svg}
    DEPENDS ${tessavo_icon_svg}
    VERBATIM)
  set(${out} ${dir}/tessavo.png PARENT_SCOPE)
endfunction()
