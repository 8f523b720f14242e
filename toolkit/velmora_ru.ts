<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Failure</name>
    <message>
        <location filename="../codetable/codetable.cpp" line="51"/>
        <source>There is no code table here, nor in %1</source>
        <translation>Здесь нет таблицы кодов, и в %1 тоже</translation>
    </message>
    <message>
        <location filename="../codetable/codetable.cpp" line="64"/>
        <source>Cannot read the code table: %1</source>
        <translation>Не удаётся прочитать таблицу кодов: %1</translation>
    </message>
    <message>
        <location filename="../codetable/codetable.cpp" line="69"/>
        <source>The code table holds %1 bytes; it needs 256</source>
        <translation>В таблице кодов %1 байт, а нужно 256</translation>
    </message>
    <message>
        <location filename="../image/image.cpp" line="75"/>
        <source>The table of contents takes %1 bytes; at most %2 fit</source>
        <translation>Оглавление занимает %1 байт, а помещается не больше %2</translation>
    </message>
    <message>
        <location filename="../image/image.cpp" line="85"/>
        <source>The text of section %1 starts at byte %2; at most %3 fit</source>
        <translation>Текст раздела %1 начинается с байта %2, а помещается не больше %3</translation>
    </message>
    <message>
        <location filename="../image/image.cpp" line="111"/>
        <source>The offset %1 lies outside 0 to %2</source>
        <translation>Смещение %1 лежит вне пределов от 0 до %2</translation>
    </message>
    <message>
        <location filename="../image/image.cpp" line="122"/>
        <source>The project has no file yet, and the image is named after it; Save gives the project one</source>
        <translation>У проекта ещё нет файла, а образ называется по нему; кнопка «Сохранить» даёт проекту файл</translation>
    </message>
    <message>
        <location filename="../image/image.cpp" line="126"/>
        <source>The project path %1 is too short to name an image</source>
        <translation>Путь проекта %1 слишком короток, чтобы назвать по нему образ</translation>
    </message>
    <message>
        <location filename="../sections/projectfile.cpp" line="104"/>
        <source>Line %1: %2</source>
        <translation>Строка %1: %2</translation>
    </message>
    <message>
        <location filename="../textfile/textfile.cpp" line="75"/>
        <location filename="../sections/projectfile.cpp" line="112"/>
        <source>The file is empty: it has no first line</source>
        <translation>Файл пуст: в нём нет первой строки</translation>
    </message>
    <message>
        <location filename="../textfile/textfile.cpp" line="86"/>
        <source>At %1 bytes the file is larger than the memory at hand can take</source>
        <translation>Файл размером %1 Б больше, чем позволяет прочесть доступная память</translation>
    </message>
    <message>
        <location filename="../sections/projectfile.cpp" line="85"/>
        <source>In the name of the section %1, character %2: %3</source>
        <translation>В имени раздела %1, знак %2: %3</translation>
    </message>
    <message>
        <location filename="../sections/projectfile.cpp" line="87"/>
        <source>In the text of the section %1, character %2: %3</source>
        <translation>В тексте раздела %1, знак %2: %3</translation>
    </message>
    <message>
        <location filename="../sections/projectfile.cpp" line="117"/>
        <source>%1 is not a whole number of sections</source>
        <translation>%1 — не целое число разделов</translation>
    </message>
    <message>
        <location filename="../sections/projectfile.cpp" line="120"/>
        <source>the highest index %1 is below 0</source>
        <translation>наибольший индекс %1 меньше 0</translation>
    </message>
    <message>
        <location filename="../sections/projectfile.cpp" line="123"/>
        <source>the highest index %1 is too large</source>
        <translation>наибольший индекс %1 слишком велик</translation>
    </message>
    <message>
        <location filename="../sections/projectfile.cpp" line="134"/>
        <source>the file holds more sections than its first line announces (%1)</source>
        <translation>в файле больше разделов, чем объявлено в его первой строке (%1)</translation>
    </message>
    <message>
        <location filename="../sections/projectfile.cpp" line="141"/>
        <source>the offset field %1 holds no number</source>
        <translation>в поле смещения %1 нет числа</translation>
    </message>
    <message>
        <location filename="../sections/projectfile.cpp" line="146"/>
        <source>the offset %1 lies outside -32768 to 32767</source>
        <translation>смещение %1 лежит вне пределов от -32768 до 32767</translation>
    </message>
    <message>
        <location filename="../sections/projectfile.cpp" line="152"/>
        <source>Line %1: the file ends before the name of this section</source>
        <translation>Строка %1: файл кончается раньше названия этого раздела</translation>
    </message>
    <message>
        <location filename="../sections/sections.cpp" line="14"/>
        <source>%1 sections: so large that a table of that size cannot be made</source>
        <translation>%1 разделов: так много, что таблицу такого размера создать нельзя</translation>
    </message>
    <message>
        <location filename="../textfile/codepage.cpp" line="23"/>
        <source>This Qt has no converter for the code page %1</source>
        <translation>В этой версии Qt нет преобразователя для кодовой страницы %1</translation>
    </message>
    <message>
        <location filename="../textfile/codepage.cpp" line="106"/>
        <source>U+%1 (half of a surrogate pair, alone)</source>
        <translation>U+%1 (половина суррогатной пары без второй половины)</translation>
    </message>
    <message>
        <location filename="../textfile/codepage.cpp" line="114"/>
        <source>The character %1 has no code in Windows-1251</source>
        <translation>У символа %1 нет кода в Windows-1251</translation>
    </message>
    <message>
        <location filename="../platform/platform_unix.cpp" line="45"/>
        <location filename="../platform/platform_win.cpp" line="82"/>
        <source>Cannot open for reading: %1</source>
        <translation>Не удаётся открыть для чтения: %1</translation>
    </message>
    <message>
        <location filename="../platform/platform_unix.cpp" line="35"/>
        <location filename="../sections/textsection.cpp" line="43"/>
        <location filename="../platform/platform_win.cpp" line="69"/>
        <source>This is not a regular file</source>
        <translation>Это не обычный файл</translation>
    </message>
    <message>
        <location filename="../sections/textsection.cpp" line="47"/>
        <source>At %1 bytes the file is too large for a section&apos;s text</source>
        <translation>Файл в %1 байт слишком велик для текста раздела</translation>
    </message>
    <message>
        <location filename="../textfile/textfile.cpp" line="26"/>
        <source>Cannot read: %1</source>
        <translation>Не удаётся прочитать: %1</translation>
    </message>
    <message>
        <location filename="../sections/textsection.cpp" line="60"/>
        <source>This is not a text file: it holds a NUL byte</source>
        <translation>Это не текстовый файл: в нём есть байт NUL</translation>
    </message>
    <message>
        <location filename="../sections/textsection.cpp" line="72"/>
        <source>The text has %1 characters; an image holds at most %2</source>
        <translation>В тексте %1 символов; образ вмещает не больше %2</translation>
    </message>
    <message>
        <location filename="../textfile/textfile.cpp" line="34"/>
        <source>The first line reaches %1 bytes without ending, more than the memory at hand allows</source>
        <translation>Первая строка достигла %1 байт и не кончилась: больше, чем позволяет доступная память</translation>
    </message>
    <message>
        <location filename="../save/replacingfile.cpp" line="21"/>
        <location filename="../save/saverules.cpp" line="136"/>
        <source>Cannot open for writing: %1</source>
        <translation>Не удаётся открыть для записи: %1</translation>
    </message>
    <message>
        <location filename="../save/replacingfile.cpp" line="22"/>
        <location filename="../textfile/textwriter.cpp" line="33"/>
        <location filename="../textfile/program.cpp" line="32"/>
        <source>Cannot write: %1</source>
        <translation>Не удаётся записать: %1</translation>
    </message>
    <message>
        <location filename="../save/replacingfile.cpp" line="114"/>
        <source>Cannot open for writing: this is %1, which this run reads; nothing was written</source>
        <translation>Не удаётся открыть для записи: это %1, который читает эта же работа; ничего не записано</translation>
    </message>
    <message>
        <location filename="../save/replacingfile.cpp" line="183"/>
        <source>Cannot open for writing: the file belongs to another user (%1), in a folder open to everyone; it is not written over, and nothing was written</source>
        <translation>Не удаётся открыть для записи: файл принадлежит другому пользователю (%1) и лежит в папке, открытой для всех; поверх него не пишут, и ничего не записано</translation>
    </message>
    <message>
        <location filename="../save/replacingfile.cpp" line="375"/>
        <source>The file holds its new content, but its folder could not be put on the disk: %1; a power cut could still bring back the old content</source>
        <translation>Файл содержит новое содержимое, но его папку не удалось записать на диск: %1; при отключении питания может вернуться прежнее содержимое</translation>
    </message>
    <message>
        <location filename="../save/replacingfile.cpp" line="199"/>
        <source>A copy of the old content, kept by a save that did not end, is in %1: bring it back or remove it first. The file was left as it was.</source>
        <translation>Копия прежнего содержимого, сохранённая незавершённой записью, лежит в %1: сначала верните её или удалите. Файл оставлен как был.</translation>
    </message>
    <message>
        <location filename="../save/replacingfile.cpp" line="265"/>
        <source>Cannot keep a copy of the old content before writing over the file: %1. The file was left as it was.</source>
        <translation>Не удаётся сохранить копию прежнего содержимого перед записью поверх файла: %1. Файл оставлен как был.</translation>
    </message>
    <message>
        <location filename="../save/leftcopies.cpp" line="234"/>
        <source>A run that did not end left the old content in %1: it was brought back before this run</source>
        <translation>Прерванный запуск оставил прежнее содержимое в %1: оно возвращено перед этим запуском</translation>
    </message>
    <message>
        <location filename="../save/replacingfile.cpp" line="92"/>
        <source>Cannot write: %1. The file is as it was.</source>
        <translation>Не удаётся записать: %1. Файл остался как был.</translation>
    </message>
    <message>
        <location filename="../save/replacingfile.cpp" line="98"/>
        <source>Cannot write: %1. The file could not be brought back: its old content is kept in %2.</source>
        <translation>Не удаётся записать: %1. Вернуть файл не удалось: его прежнее содержимое сохранено в %2.</translation>
    </message>
    <message>
        <location filename="../save/leftcopies.cpp" line="37"/>
        <source>Cannot bring back the old content from %1: %2</source>
        <translation>Не удаётся вернуть прежнее содержимое из %1: %2</translation>
    </message>
    <message>
        <location filename="../save/leftcopies.cpp" line="203"/>
        <location filename="../save/leftcopies.cpp" line="222"/>
        <source>Cannot remove the copy: %1</source>
        <translation>Не удаётся удалить копию: %1</translation>
    </message>
    <message>
        <location filename="../velmora/recentlist.cpp" line="124"/>
        <source>Not a list of recent files</source>
        <translation>Это не список недавних файлов</translation>
    </message>
    <message>
        <location filename="../velmora/recentlist.cpp" line="166"/>
        <source>Not a list of recent files: line %1: %2</source>
        <translation>Это не список недавних файлов: строка %1: %2</translation>
    </message>
    <message>
        <location filename="../velmora/recentlist.cpp" line="220"/>
        <source>The list of recent files holds more than %1 bytes</source>
        <translation>В списке недавних файлов больше %1 байт</translation>
    </message>
    <message>
        <location filename="../platform/failure.h" line="72"/>
        <source>Not enough memory</source>
        <translation>Недостаточно памяти</translation>
    </message>
    <message>
        <location filename="../platform/files_win.cpp" line="207"/>
        <source>the file is read-only</source>
        <translation>файл только для чтения</translation>
    </message>
    <message>
        <location filename="../image/readback.cpp" line="18"/>
        <source>Not an image of the notebook: %1</source>
        <translation>Это не образ для записной книжки: %1</translation>
    </message>
    <message>
        <location filename="../image/readback.cpp" line="33"/>
        <source>no entry marker at byte %1</source>
        <translation>нет метки записи в байте %1</translation>
    </message>
    <message>
        <location filename="../image/readback.cpp" line="38"/>
        <source>the first offset points to byte %1, outside the file</source>
        <translation>первое смещение указывает на байт %1, за пределами файла</translation>
    </message>
    <message>
        <location filename="../image/readback.cpp" line="67"/>
        <source>its table of contents can be read in too many ways, from byte %1</source>
        <translation>его оглавление можно прочесть слишком многими способами, с байта %1</translation>
    </message>
    <message>
        <location filename="../image/readback.cpp" line="79"/>
        <source>the table of contents does not end where the first offset says, at byte %1</source>
        <translation>оглавление не кончается там, где говорит первое смещение, в байте %1</translation>
    </message>
    <message>
        <location filename="../image/readback.cpp" line="94"/>
        <source>no separator after the text that ends at byte %1</source>
        <translation>нет разделителя после текста, который кончается в байте %1</translation>
    </message>
    <message>
        <location filename="../image/readback.cpp" line="99"/>
        <source>no CR LF at byte %1, the end</source>
        <translation>нет CR LF в байте %1, в конце</translation>
    </message>
    <message>
        <location filename="../platform/windowspath.cpp" line="50"/>
        <source>No such file</source>
        <translation>Файл не найден</translation>
    </message>
    <message>
        <location filename="../platform/windowspath.cpp" line="51"/>
        <source>No such folder</source>
        <translation>Папка не найдена</translation>
    </message>
    <message>
        <location filename="../platform/windowspath.cpp" line="52"/>
        <source>Access is denied</source>
        <translation>Доступ запрещён</translation>
    </message>
    <message>
        <location filename="../platform/windowspath.cpp" line="54"/>
        <source>Another program holds the file open</source>
        <translation>Файл открыт другой программой</translation>
    </message>
    <message>
        <location filename="../platform/windowspath.cpp" line="56"/>
        <source>Another program has locked a part of the file</source>
        <translation>Часть файла заблокирована другой программой</translation>
    </message>
    <message>
        <location filename="../platform/windowspath.cpp" line="57"/>
        <location filename="../platform/windowspath.cpp" line="58"/>
        <source>The disk is full</source>
        <translation>Диск заполнен</translation>
    </message>
    <message>
        <location filename="../platform/windowspath.cpp" line="59"/>
        <source>The disk is write-protected</source>
        <translation>Диск защищён от записи</translation>
    </message>
    <message>
        <location filename="../platform/windowspath.cpp" line="60"/>
        <source>The name is too long</source>
        <translation>Слишком длинное имя</translation>
    </message>
    <message>
        <location filename="../platform/windowspath.cpp" line="61"/>
        <source>The name is not valid here</source>
        <translation>Недопустимое имя</translation>
    </message>
    <message>
        <location filename="../platform/windowspath.cpp" line="63"/>
        <source>Is a folder</source>
        <translation>Это папка</translation>
    </message>
    <message>
        <location filename="../save/saverules.cpp" line="36"/>
        <source>Cannot open for writing: this is a folder, not a file; nothing was written</source>
        <translation>Не удаётся открыть для записи: это папка, а не файл; ничего не записано</translation>
    </message>
    <message>
        <location filename="../save/saverules.cpp" line="39"/>
        <source>Cannot open for writing: this is a device, not a regular file; nothing was written</source>
        <translation>Не удаётся открыть для записи: это устройство, а не обычный файл; ничего не записано</translation>
    </message>
    <message>
        <location filename="../save/saverules.cpp" line="42"/>
        <source>Cannot open for writing: this is a named pipe, not a regular file; nothing was written</source>
        <translation>Не удаётся открыть для записи: это именованный канал, а не обычный файл; ничего не записано</translation>
    </message>
    <message>
        <location filename="../save/saverules.cpp" line="45"/>
        <source>Cannot open for writing: this is a socket, not a regular file; nothing was written</source>
        <translation>Не удаётся открыть для записи: это сокет, а не обычный файл; ничего не записано</translation>
    </message>
    <message>
        <location filename="../save/saverules.cpp" line="52"/>
        <source>Cannot open for writing: this is not a regular file; nothing was written</source>
        <translation>Не удаётся открыть для записи: это не обычный файл; ничего не записано</translation>
    </message>
    <message>
        <location filename="../save/saverules.cpp" line="163"/>
        <source>Cannot open for writing: %1 is a link of another user (%2); it is not followed, and nothing was written</source>
        <translation>Не удаётся открыть для записи: %1 — ссылка другого пользователя (%2); по ней не переходят, и ничего не записано</translation>
    </message>
    <message>
        <location filename="../trasko/support.cpp" line="45"/>
        <source>The first line, %1 bytes of UTF-8, takes more than the memory at hand</source>
        <translation>Первая строка в UTF-8 (%1 Б) требует больше памяти, чем доступно</translation>
    </message>
    <message>
        <location filename="../trasko/support.cpp" line="52"/>
        <source>The character %1, character %2 of the first line, has no code in Windows-1251</source>
        <translation>Знак %1 (знак %2 первой строки) не имеет кода в Windows-1251</translation>
    </message>
    <message>
        <location filename="qtcontrols.cpp" line="39"/>
        <source>A width of %1 is refused</source>
        <translation>Ширина %1 не принята</translation>
    </message>
    <message>
        <location filename="qtcontrols.cpp" line="46"/>
        <source>A height of %1 is refused</source>
        <translation>Высота %1 не принята</translation>
    </message>
</context>
<context>
    <name>QAbstractFileIconProvider</name>
    <message>
        <location filename="qttranslations.cpp" line="32"/>
        <source>Folder</source>
        <comment>All other platforms</comment>
        <translation>Папка</translation>
    </message>
    <message>
        <location filename="qttranslations.cpp" line="33"/>
        <source>File Folder</source>
        <comment>Match Windows Explorer</comment>
        <translation>Папка с файлами</translation>
    </message>
    <message>
        <location filename="qttranslations.cpp" line="34"/>
        <source>Shortcut</source>
        <comment>All other platforms</comment>
        <translation>Ярлык</translation>
    </message>
    <message>
        <location filename="qttranslations.cpp" line="35"/>
        <source>Drive</source>
        <translation>Диск</translation>
    </message>
    <message>
        <location filename="qttranslations.cpp" line="36"/>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <location filename="qttranslations.cpp" line="37"/>
        <source>Unknown</source>
        <translation>Неизвестно</translation>
    </message>
</context>
<context>
    <name>QShortcut</name>
    <message>
        <location filename="qttranslations.cpp" line="24"/>
        <source>Up</source>
        <translation>Вверх</translation>
    </message>
    <message>
        <location filename="qttranslations.cpp" line="25"/>
        <source>Down</source>
        <translation>Вниз</translation>
    </message>
    <message>
        <location filename="qttranslations.cpp" line="26"/>
        <source>Space</source>
        <translation>Пробел</translation>
    </message>
</context>
</TS>
