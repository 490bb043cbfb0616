<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>Activities</name>
    <message>
        <source>This activity is no longer stored; it may have been deleted meanwhile.</source>
        <translation>Diese Aktivität ist nicht mehr gespeichert; sie wurde möglicherweise inzwischen gelöscht.</translation>
    </message>
</context>
<context>
    <name>BackupCopy</name>
    <message>
        <source>the copy cannot be opened as a database: %1</source>
        <translation>die Kopie lässt sich nicht als Datenbank öffnen: %1</translation>
    </message>
    <message>
        <source>the copy is damaged: %1</source>
        <translation>die Kopie ist beschädigt: %1</translation>
    </message>
    <message>
        <source>the table %1 cannot be read in the copy: %2</source>
        <translation>die Tabelle %1 kann in der Kopie nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>the copy cannot be written: %1</source>
        <translation>die Kopie kann nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>the database cannot be read: %1</source>
        <translation>die Datenbank kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>The backup %1 could not be written: %2</source>
        <translation>Die Sicherung %1 konnte nicht geschrieben werden: %2</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Vantora keeps a sales team&apos;s companies, prospects, clients and sales records.</source>
        <translation>Vantora verwaltet die Unternehmen, Interessenten, Kunden und Verkaufsdaten eines Vertriebsteams.</translation>
    </message>
    <message>
        <source>The folder of the database, vantora.ini and the reports (default: VANTORA_APP_DIR, else the program&apos;s folder when it holds Pardo.mdb or vantora.ini, else ~/.local/share/vantora).</source>
        <translation>Der Ordner der Datenbank, der vantora.ini und der Berichte (Standard: VANTORA_APP_DIR, sonst der Programmordner, wenn er Pardo.mdb oder vantora.ini enthält, sonst ~/.local/share/vantora).</translation>
    </message>
    <message>
        <source>Create a new database without a window and exit.</source>
        <translation>Legt ohne Fenster eine neue Datenbank an und beendet das Programm.</translation>
    </message>
    <message>
        <source>With --create-database: the file holding the password of ADMINISTRATOR (- reads standard input).</source>
        <translation>Mit --create-database: die Datei mit dem Kennwort von ADMINISTRATOR (- liest die Standardeingabe).</translation>
    </message>
    <message>
        <source>Render a report file to PDF without a window and exit.</source>
        <translation>Gibt eine Berichtsdatei ohne Fenster als PDF aus und beendet das Programm.</translation>
    </message>
    <message>
        <source>With --print-report: the report&apos;s title.</source>
        <translation>Mit --print-report: der Titel des Berichts.</translation>
    </message>
    <message>
        <source>With --print-report: the selection formula.</source>
        <translation>Mit --print-report: die Auswahlformel.</translation>
    </message>
    <message>
        <source>With --print-report: the PDF file to write.</source>
        <translation>Mit --print-report: die zu schreibende PDF-Datei.</translation>
    </message>
    <message>
        <source>Write a list (companies, prospects, clients, sales or activities) to CSV or Excel and exit.</source>
        <translation>Schreibt eine Liste (companies, prospects, clients, sales oder activities) als CSV oder Excel und beendet das Programm.</translation>
    </message>
    <message>
        <source>With --export: the CSV file to write.</source>
        <translation>Mit --export: die zu schreibende CSV-Datei.</translation>
    </message>
    <message>
        <source>With --export: the Excel file (.xlsx) to write, every cell as text.</source>
        <translation>Mit --export: die zu schreibende Excel-Datei (.xlsx), jede Zelle als Text.</translation>
    </message>
    <message>
        <source>Import companies from a CSV file, all or none, and exit.</source>
        <translation>Importiert Unternehmen aus einer CSV-Datei, alle oder keines, und beendet das Programm.</translation>
    </message>
    <message>
        <source>With --import-companies: skip rows of names already stored or named twice.</source>
        <translation>Mit --import-companies: überspringt Zeilen mit bereits gespeicherten oder doppelt genannten Namen.</translation>
    </message>
    <message>
        <source>With --import-companies: the character set of a file without a byte order mark (UTF-8, the default; Windows-1252, ISO-8859-1, UTF-16LE, UTF-16BE, UTF-32LE, UTF-32BE).</source>
        <translation>Mit --import-companies: der Zeichensatz einer Datei ohne Byte-Order-Mark (UTF-8, der Standard; Windows-1252, ISO-8859-1, UTF-16LE, UTF-16BE, UTF-32LE, UTF-32BE).</translation>
    </message>
    <message>
        <source>Move the companies of an import to the trash, keeping those changed since, and exit.</source>
        <translation>Verschiebt die Unternehmen eines Imports in den Papierkorb, behält die seither geänderten und beendet das Programm.</translation>
    </message>
    <message>
        <source>vantora: the program&apos;s windows need a graphical session, and none was found (neither DISPLAY nor WAYLAND_DISPLAY is set). Without one these work: --create-database, --print-report, --export, --import-companies, --help and --version.</source>
        <translation>vantora: Die Fenster des Programms benötigen eine grafische Sitzung, es wurde aber keine gefunden (weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt). Ohne sie funktionieren: --create-database, --print-report, --export, --import-companies, --help und --version.</translation>
    </message>
    <message>
        <source>--create-database needs --admin-password-file FILE</source>
        <translation>--create-database benötigt --admin-password-file DATEI</translation>
    </message>
    <message>
        <source>--export writes one file: --csv OUT or --xlsx OUT, not both</source>
        <translation>--export schreibt eine Datei: --csv AUSGABE oder --xlsx AUSGABE, nicht beide</translation>
    </message>
    <message>
        <source>--print-report needs --pdf OUT</source>
        <translation>--print-report benötigt --pdf AUSGABE</translation>
    </message>
</context>
<context>
    <name>CompanyCsvCommands</name>
    <message>
        <source>vantora: --export takes companies, prospects, clients, sales or activities, not </source>
        <translation>vantora: --export erwartet companies, prospects, clients, sales oder activities, nicht </translation>
    </message>
    <message>
        <source>vantora: --export needs --csv OUT or --xlsx OUT
</source>
        <translation>vantora: --export benötigt --csv AUSGABE oder --xlsx AUSGABE
</translation>
    </message>
    <message>
        <source>vantora: the list was not exported: </source>
        <translation>vantora: Die Liste wurde nicht exportiert: </translation>
    </message>
    <message>
        <source>vantora: and </source>
        <translation>vantora: und </translation>
    </message>
    <message>
        <source> more </source>
        <translation> weitere </translation>
    </message>
    <message>
        <source>; name its character set with --encoding NAME</source>
        <translation>; geben Sie ihren Zeichensatz mit --encoding NAME an</translation>
    </message>
    <message>
        <source> (for example --encoding %1)</source>
        <translation> (zum Beispiel --encoding %1)</translation>
    </message>
    <message>
        <source>vantora: no column of </source>
        <translation>vantora: Keine Spalte von </translation>
    </message>
    <message>
        <source> is headed &quot;Company Name&quot;; nothing was stored
</source>
        <translation> hat die Überschrift &quot;Company Name&quot;; es wurde nichts gespeichert
</translation>
    </message>
    <message>
        <source>rows cannot be stored</source>
        <translation>Zeilen können nicht gespeichert werden</translation>
    </message>
    <message>
        <source> rows cannot be stored; nothing was stored
</source>
        <translation> Zeilen können nicht gespeichert werden; es wurde nichts gespeichert
</translation>
    </message>
    <message>
        <source>: column </source>
        <translation>: Spalte </translation>
    </message>
    <message>
        <source>&quot; matches no field; it is not imported
</source>
        <translation>&quot; passt zu keinem Feld; sie wird nicht importiert
</translation>
    </message>
    <message>
        <source>columns match no field</source>
        <translation>Spalten passen zu keinem Feld</translation>
    </message>
    <message>
        <source>values are changed</source>
        <translation>Werte werden geändert</translation>
    </message>
    <message>
        <source> (skipped)</source>
        <translation> (übersprungen)</translation>
    </message>
    <message>
        <source> (imported)</source>
        <translation> (importiert)</translation>
    </message>
    <message>
        <source>vantora: the file was not imported; nothing was stored: </source>
        <translation>vantora: Die Datei wurde nicht importiert; es wurde nichts gespeichert: </translation>
    </message>
    <message>
        <source> rows read, </source>
        <translation> Zeilen gelesen, </translation>
    </message>
    <message>
        <source> imported, </source>
        <translation> importiert, </translation>
    </message>
    <message>
        <source> duplicates skipped
</source>
        <translation> Duplikate übersprungen
</translation>
    </message>
    <message>
        <source>import </source>
        <translation>Import </translation>
    </message>
    <message>
        <source> (vantora --undo-import </source>
        <translation> (vantora --undo-import </translation>
    </message>
    <message>
        <source> takes it out again)
</source>
        <translation> nimmt ihn wieder zurück)
</translation>
    </message>
    <message>
        <source>vantora: the import was not undone; nothing was changed: </source>
        <translation>vantora: Der Import wurde nicht rückgängig gemacht; es wurde nichts geändert: </translation>
    </message>
    <message>
        <source> companies moved to the trash, </source>
        <translation> Unternehmen in den Papierkorb verschoben, </translation>
    </message>
    <message numerus="yes">
        <source>%n rows written to %1</source>
        <translation>
            <numerusform>%n Zeile geschrieben nach %1</numerusform>
            <numerusform>%n Zeilen geschrieben nach %1</numerusform>
        </translation>
    </message>
    <message>
        <source> changed since the import kept</source>
        <translation> seit dem Import geändert und behalten</translation>
    </message>
    <message>
        <source> updated by it put back as they were</source>
        <translation> durch ihn aktualisiert und wiederhergestellt</translation>
    </message>
</context>
<context>
    <name>CompanyDuplicates</name>
    <message>
        <source>A company named %1 already exists. Save another one?</source>
        <translation>Ein Unternehmen namens %1 ist bereits vorhanden. Trotzdem ein weiteres speichern?</translation>
    </message>
    <message>
        <source>The same name (%1) as %2, ID %3.</source>
        <translation>Derselbe Name (%1) wie %2, ID %3.</translation>
    </message>
    <message>
        <source>The same telephone (%1) as %2, ID %3.</source>
        <translation>Dieselbe Telefonnummer (%1) wie %2, ID %3.</translation>
    </message>
    <message>
        <source>The same domain (%1) as %2, ID %3.</source>
        <translation>Dieselbe Domain (%1) wie %2, ID %3.</translation>
    </message>
</context>
<context>
    <name>CompanyExport</name>
    <message>
        <source>The database is not open.</source>
        <translation>Die Datenbank ist nicht geöffnet.</translation>
    </message>
    <message>
        <source>The file %1 cannot be written: %2</source>
        <translation>Die Datei %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Company Name</source>
        <translation>Firmenname</translation>
    </message>
    <message>
        <source>Company Address</source>
        <translation>Firmenanschrift</translation>
    </message>
    <message>
        <source>Telephone</source>
        <translation>Telefon</translation>
    </message>
    <message>
        <source>Fax Number</source>
        <translation>Faxnummer</translation>
    </message>
    <message>
        <source>Website</source>
        <translation>Website</translation>
    </message>
    <message>
        <source>E-mail Address</source>
        <translation>E-Mail-Adresse</translation>
    </message>
    <message>
        <source>Contact Person</source>
        <translation>Ansprechpartner</translation>
    </message>
    <message>
        <source>Company Position</source>
        <translation>Position im Unternehmen</translation>
    </message>
    <message>
        <source>Contact Number</source>
        <translation>Kontaktnummer</translation>
    </message>
    <message>
        <source>Type of Industry</source>
        <translation>Branche</translation>
    </message>
    <message>
        <source>Type of Business Unit</source>
        <translation>Geschäftsbereich</translation>
    </message>
    <message>
        <source>Account Type</source>
        <translation>Kontotyp</translation>
    </message>
    <message>
        <source>Contract Price</source>
        <translation>Vertragspreis</translation>
    </message>
    <message>
        <source>Project Duration</source>
        <translation>Projektlaufzeit</translation>
    </message>
    <message>
        <source>Sales Consultant Notes</source>
        <translation>Notizen des Vertriebsberaters</translation>
    </message>
    <message>
        <source>Company ID</source>
        <translation>Firmen-ID</translation>
    </message>
    <message>
        <source>Date of Agreement</source>
        <translation>Vertragsdatum</translation>
    </message>
    <message>
        <source>Account Category</source>
        <translation>Kontokategorie</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Betrag</translation>
    </message>
    <message>
        <source>Sales Consultant</source>
        <translation>Vertriebsberater</translation>
    </message>
    <message>
        <source>Type of Company Service</source>
        <translation>Art der Dienstleistung</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Art</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Betreff</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>Kontakt</translation>
    </message>
    <message>
        <source>Due</source>
        <translation>Fällig</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Erledigt</translation>
    </message>
    <message>
        <source>Owner</source>
        <translation>Zuständig</translation>
    </message>
    <message>
        <source>Created By</source>
        <translation>Angelegt von</translation>
    </message>
    <message>
        <source>Created</source>
        <translation>Angelegt</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notizen</translation>
    </message>
</context>
<context>
    <name>CompanyImport</name>
    <message>
        <source>The file %1 cannot be read: %2</source>
        <translation>Die Datei %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>%1 %2 is stored empty, as Company Information empties a number that begins with a letter</source>
        <translation>%1 %2 wird leer gespeichert, da die Firmeninformationen eine Nummer leeren, die mit einem Buchstaben beginnt</translation>
    </message>
    <message>
        <source>%1 %2 is stored as %3</source>
        <translation>%1 %2 wird als %3 gespeichert</translation>
    </message>
    <message>
        <source>the company name is empty</source>
        <translation>der Firmenname ist leer</translation>
    </message>
    <message>
        <source>the account type %1 is not LEAD, PROSPECT or CLIENT</source>
        <translation>der Kontotyp %1 ist weder LEAD, PROSPECT noch CLIENT</translation>
    </message>
    <message>
        <source>the date of agreement %1 is not a date</source>
        <translation>das Vertragsdatum %1 ist kein Datum</translation>
    </message>
    <message>
        <source>the %1 has %2 characters, more than the %3 its column holds</source>
        <translation>das Feld %1 hat %2 Zeichen, mehr als die %3, die seine Spalte aufnimmt</translation>
    </message>
    <message>
        <source>the name is also on line %1</source>
        <translation>der Name steht auch in Zeile %1</translation>
    </message>
    <message>
        <source>a company of this name is already stored</source>
        <translation>ein Unternehmen dieses Namens ist bereits gespeichert</translation>
    </message>
</context>
<context>
    <name>CompanyMerge</name>
    <message>
        <source>The company %1 is no longer stored; it may have been deleted or merged meanwhile.</source>
        <translation>Das Unternehmen %1 ist nicht mehr gespeichert; es wurde vielleicht inzwischen gelöscht oder zusammengeführt.</translation>
    </message>
    <message>
        <source>Company Name</source>
        <translation>Firmenname</translation>
    </message>
    <message>
        <source>Company Address</source>
        <translation>Firmenanschrift</translation>
    </message>
    <message>
        <source>Type of Business Unit</source>
        <translation>Geschäftsbereich</translation>
    </message>
    <message>
        <source>Industry</source>
        <translation>Branche</translation>
    </message>
    <message>
        <source>Account Type</source>
        <translation>Kontotyp</translation>
    </message>
    <message>
        <source>Contract Price</source>
        <translation>Vertragspreis</translation>
    </message>
    <message>
        <source>Date of Agreement</source>
        <translation>Vertragsdatum</translation>
    </message>
    <message>
        <source>Project Duration</source>
        <translation>Projektlaufzeit</translation>
    </message>
    <message>
        <source>Telephone No.</source>
        <translation>Telefonnummer</translation>
    </message>
    <message>
        <source>Fax No.</source>
        <translation>Faxnummer</translation>
    </message>
    <message>
        <source>Website</source>
        <translation>Website</translation>
    </message>
    <message>
        <source>Company E-Mail Address</source>
        <translation>E-Mail-Adresse des Unternehmens</translation>
    </message>
    <message>
        <source>Name of Contact Person</source>
        <translation>Name des Ansprechpartners</translation>
    </message>
    <message>
        <source>Company Position</source>
        <translation>Position im Unternehmen</translation>
    </message>
    <message>
        <source>Contact No.</source>
        <translation>Kontaktnummer</translation>
    </message>
    <message>
        <source>Contact E-Mail Address</source>
        <translation>E-Mail-Adresse des Ansprechpartners</translation>
    </message>
    <message>
        <source>Sale&apos;s Consultant Notes</source>
        <translation>Notizen des Vertriebsberaters</translation>
    </message>
    <message>
        <source>A merge takes two to four companies.</source>
        <translation>Eine Zusammenführung nimmt zwei bis vier Unternehmen.</translation>
    </message>
    <message>
        <source>The company %1 is named twice.</source>
        <translation>Das Unternehmen %1 ist zweimal genannt.</translation>
    </message>
</context>
<context>
    <name>CompanyRecord</name>
    <message>
        <source>Other..</source>
        <translation>Andere..</translation>
    </message>
</context>
<context>
    <name>CompanyScreens</name>
    <message>
        <source>%1 follow-ups overdue, %2 today</source>
        <translation>%1 Wiedervorlagen überfällig, %2 heute</translation>
    </message>
</context>
<context>
    <name>Contacts</name>
    <message>
        <source>This company is no longer stored; it may have been deleted meanwhile.</source>
        <translation>Dieses Unternehmen ist nicht mehr gespeichert; es wurde möglicherweise inzwischen gelöscht.</translation>
    </message>
    <message>
        <source>This contact is no longer stored; it may have been deleted meanwhile.</source>
        <translation>Dieser Kontakt ist nicht mehr gespeichert; er wurde möglicherweise inzwischen gelöscht.</translation>
    </message>
</context>
<context>
    <name>Csv</name>
    <message>
        <source>the line holds bytes that are not UTF-8 text</source>
        <translation>die Zeile enthält Bytes, die kein UTF-8-Text sind</translation>
    </message>
    <message>
        <source>a quoted field is not closed</source>
        <translation>ein Feld in Anführungszeichen ist nicht geschlossen</translation>
    </message>
    <message>
        <source>text follows a closing quote</source>
        <translation>auf ein schließendes Anführungszeichen folgt Text</translation>
    </message>
    <message>
        <source>the row has %1 fields, more than the %2 that the first line names</source>
        <translation>die Zeile hat %1 Felder, mehr als die %2, die die erste Zeile nennt</translation>
    </message>
    <message>
        <source>1 column</source>
        <translation>1 Spalte</translation>
    </message>
    <message>
        <source>%1 columns</source>
        <translation>%1 Spalten</translation>
    </message>
    <message>
        <source>column %1</source>
        <translation>Spalte %1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; (column %2)</source>
        <translation>&quot;%1&quot; (Spalte %2)</translation>
    </message>
    <message>
        <source>the row holds data under column %1, which has no heading</source>
        <translation>die Zeile enthält Daten in Spalte %1, die keine Überschrift hat</translation>
    </message>
    <message>
        <source>the field under %1 holds the control character U+%2, which no field can hold</source>
        <translation>das Feld unter %1 enthält das Steuerzeichen U+%2, das kein Feld aufnehmen kann</translation>
    </message>
    <message>
        <source>the character set &quot;%1&quot; is not known (known are %2)</source>
        <translation>der Zeichensatz &quot;%1&quot; ist nicht bekannt (bekannt sind %2)</translation>
    </message>
    <message>
        <source>it holds the NUL bytes of %1 text but no byte order mark that says so</source>
        <translation>sie enthält die NUL-Bytes von %1-Text, aber keine Byte-Order-Mark, die das angibt</translation>
    </message>
    <message>
        <source>it is not UTF-8 text: line %1 holds bytes that are not UTF-8</source>
        <translation>sie ist kein UTF-8-Text: Zeile %1 enthält Bytes, die kein UTF-8 sind</translation>
    </message>
    <message>
        <source>it holds bytes that are not %1 text</source>
        <translation>sie enthält Bytes, die kein %1-Text sind</translation>
    </message>
</context>
<context>
    <name>ExportCommand</name>
    <message>
        <source>Export to Excel</source>
        <translation>Nach Excel exportieren</translation>
    </message>
    <message>
        <source>Excel files (*.xlsx);;All files (*)</source>
        <translation>Excel-Dateien (*.xlsx);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Export to CSV</source>
        <translation>Als CSV exportieren</translation>
    </message>
    <message>
        <source>CSV files (*.csv);;All files (*)</source>
        <translation>CSV-Dateien (*.csv);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Exporting %1...</source>
        <translation>%1 wird exportiert...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>The export was cancelled; no file was written.</source>
        <translation>Der Export wurde abgebrochen; es wurde keine Datei geschrieben.</translation>
    </message>
    <message>
        <source>The list was not exported.

%1</source>
        <translation>Die Liste wurde nicht exportiert.

%1</translation>
    </message>
    <message>
        <source>%1 %2 written to %3.</source>
        <translation>%1 %2 nach %3 geschrieben.</translation>
    </message>
    <message>
        <source>row was</source>
        <translation>Zeile wurde</translation>
    </message>
    <message>
        <source>rows were</source>
        <translation>Zeilen wurden</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 ist bereits vorhanden.
Möchten Sie die Datei ersetzen?</translation>
    </message>
</context>
<context>
    <name>FileSave</name>
    <message>
        <source>The file %1 cannot be read: %2</source>
        <translation>Die Datei %1 kann nicht gelesen werden: %2</translation>
    </message>
</context>
<context>
    <name>FollowUpCommands</name>
    <message>
        <source>(All Users)</source>
        <translation>(Alle Benutzer)</translation>
    </message>
    <message>
        <source>The users cannot be read from the database.

%1</source>
        <translation>Die Benutzer können nicht aus der Datenbank gelesen werden.

%1</translation>
    </message>
    <message>
        <source>Open Activities</source>
        <translation>Offene Aktivitäten</translation>
    </message>
</context>
<context>
    <name>FunctionMod</name>
    <message>
        <source>The database %1 is a folder, not a database file.</source>
        <translation>Die Datenbank %1 ist ein Ordner, keine Datenbankdatei.</translation>
    </message>
    <message>
        <source>The database %1 does not exist.</source>
        <translation>Die Datenbank %1 ist nicht vorhanden.</translation>
    </message>
    <message>
        <source>The database driver %1 is not available.</source>
        <translation>Der Datenbanktreiber %1 ist nicht verfügbar.</translation>
    </message>
    <message>
        <source>The database %1 cannot be opened: %2</source>
        <translation>Die Datenbank %1 kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>The database %1 exists already; nothing was changed.</source>
        <translation>Die Datenbank %1 ist bereits vorhanden; es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>The database %1 cannot be created: the password of ADMINISTRATOR could not be encrypted (not enough memory); nothing was changed.</source>
        <translation>Die Datenbank %1 kann nicht angelegt werden: Das Kennwort von ADMINISTRATOR konnte nicht verschlüsselt werden (nicht genügend Speicher); es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>The database %1 cannot be created: %2</source>
        <translation>Die Datenbank %1 kann nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>The schema of a new database is missing from the program.</source>
        <translation>Dem Programm fehlt das Schema einer neuen Datenbank.</translation>
    </message>
    <message>
        <source>The program is ending.</source>
        <translation>Das Programm wird beendet.</translation>
    </message>
</context>
<context>
    <name>ImportBatch</name>
    <message>
        <source>There is no import %1.</source>
        <translation>Es gibt keinen Import %1.</translation>
    </message>
    <message>
        <source>The import %1 was undone already, on %2.</source>
        <translation>Der Import %1 wurde bereits am %2 rückgängig gemacht.</translation>
    </message>
</context>
<context>
    <name>ListCommands</name>
    <message>
        <source>Please select Company name!</source>
        <translation>Bitte wählen Sie einen Firmennamen!</translation>
    </message>
    <message>
        <source>No Record Found!</source>
        <translation>Kein Datensatz gefunden!</translation>
    </message>
</context>
<context>
    <name>ListModel</name>
    <message>
        <source>The database did not run the statement.</source>
        <translation>Die Datenbank hat die Anweisung nicht ausgeführt.</translation>
    </message>
    <message>
        <source>The database is not open.</source>
        <translation>Die Datenbank ist nicht geöffnet.</translation>
    </message>
</context>
<context>
    <name>ListScreen</name>
    <message>
        <source>Are you sure you want to delete %1&apos;s Company Information?</source>
        <translation>Möchten Sie die Firmeninformationen von %1 wirklich löschen?</translation>
    </message>
    <message>
        <source>Record not found.</source>
        <translation>Datensatz nicht gefunden.</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Meldung</translation>
    </message>
</context>
<context>
    <name>MainMod</name>
    <message>
        <source>Preparing the company searches...</source>
        <translation>Die Firmensuche wird vorbereitet...</translation>
    </message>
    <message>
        <source>The password file %1 cannot be read: %2</source>
        <translation>Die Kennwortdatei %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>The password of ADMINISTRATOR may have at most 8 characters.</source>
        <translation>Das Kennwort von ADMINISTRATOR darf höchstens 8 Zeichen haben.</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>Error Found!</source>
        <translation>Fehler aufgetreten!</translation>
    </message>
</context>
<context>
    <name>PasteGuard</name>
    <message>
        <source>This field takes at most %1 characters; with the pasted text it would hold %2. Nothing was pasted.</source>
        <translation>Dieses Feld nimmt höchstens %1 Zeichen auf; mit dem eingefügten Text wären es %2. Es wurde nichts eingefügt.</translation>
    </message>
</context>
<context>
    <name>PostgresBackend</name>
    <message>
        <source>The database is kept on a database server; it is backed up with the server&apos;s own tools.</source>
        <translation>Die Datenbank liegt auf einem Datenbankserver; sie wird mit den Werkzeugen des Servers gesichert.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Same name</source>
        <translation>Gleicher Name</translation>
    </message>
    <message>
        <source>Same telephone</source>
        <translation>Gleiche Telefonnummer</translation>
    </message>
    <message>
        <source>Same domain</source>
        <translation>Gleiche Domain</translation>
    </message>
    <message>
        <source>&amp;Open It Instead</source>
        <translation>Stattdessen ö&amp;ffnen</translation>
    </message>
</context>
<context>
    <name>RecordScreen</name>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Please Enter Company Name.</source>
        <translation>Bitte geben Sie den Firmennamen ein.</translation>
    </message>
    <message>
        <source>There is no save in this window to undo.</source>
        <translation>In diesem Fenster gibt es keine Speicherung, die rückgängig gemacht werden kann.</translation>
    </message>
    <message>
        <source>Update or close the changes you are making before you undo the last save.</source>
        <translation>Aktualisieren oder schließen Sie Ihre laufenden Änderungen, bevor Sie die letzte Speicherung rückgängig machen.</translation>
    </message>
    <message>
        <source>The last save cannot be undone: %1</source>
        <translation>Die letzte Speicherung kann nicht rückgängig gemacht werden: %1</translation>
    </message>
    <message>
        <source>The last save changed no stored value; there is nothing to undo.</source>
        <translation>Die letzte Speicherung hat keinen gespeicherten Wert geändert; es gibt nichts rückgängig zu machen.</translation>
    </message>
    <message>
        <source>The record is no longer stored; it may have been deleted.</source>
        <translation>Der Datensatz ist nicht mehr gespeichert; er wurde möglicherweise gelöscht.</translation>
    </message>
    <message>
        <source>The last save cannot be undone: %1 has been changed since by %2.</source>
        <translation>Die letzte Speicherung kann nicht rückgängig gemacht werden: %1 wurde seitdem von %2 geändert.</translation>
    </message>
    <message>
        <source>another user</source>
        <translation>einem anderen Benutzer</translation>
    </message>
    <message>
        <source>The last save is undone.</source>
        <translation>Die letzte Speicherung wurde rückgängig gemacht.</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Meldung</translation>
    </message>
    <message>
        <source>Enable %1</source>
        <translation>%1 aktivieren</translation>
    </message>
</context>
<context>
    <name>Reminders</name>
    <message>
        <source>Due %1: %2 - %3</source>
        <translation>Fällig %1: %2 - %3</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Offen</translation>
    </message>
    <message>
        <source>Snooze %1 minutes</source>
        <translation>In %1 Minuten erinnern</translation>
    </message>
</context>
<context>
    <name>Renewals</name>
    <message>
        <source>no date of agreement</source>
        <translation>kein Vertragsdatum</translation>
    </message>
    <message>
        <source>the duration is not read</source>
        <translation>die Laufzeit ist nicht lesbar</translation>
    </message>
</context>
<context>
    <name>ReportDefinition</name>
    <message>
        <source>unknown word &quot;%1&quot; in the sort order (allowed: asc, desc, as MM/DD/YYYY)</source>
        <translation>unbekanntes Wort &quot;%1&quot; in der Sortierfolge (erlaubt: asc, desc, as MM/DD/YYYY)</translation>
    </message>
    <message>
        <source>expected &quot;Key: value&quot;</source>
        <translation>erwartet wurde &quot;Schlüssel: Wert&quot;</translation>
    </message>
    <message>
        <source>the orientation is portrait or landscape</source>
        <translation>die Ausrichtung ist portrait oder landscape</translation>
    </message>
    <message>
        <source>the paper is A4, Letter or Legal</source>
        <translation>das Papier ist A4, Letter oder Legal</translation>
    </message>
    <message>
        <source>the font size is a number of points from 4 to 36</source>
        <translation>die Schriftgröße ist eine Punktzahl von 4 bis 36</translation>
    </message>
    <message>
        <source>unknown key &quot;%1&quot;</source>
        <translation>unbekannter Schlüssel &quot;%1&quot;</translation>
    </message>
    <message>
        <source>the definition names no source</source>
        <translation>die Definition nennt keine Quelle</translation>
    </message>
    <message>
        <source>the definition has no column</source>
        <translation>die Definition hat keine Spalte</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>Zeile %1: %2</translation>
    </message>
    <message>
        <source>the source is one table (&quot;COMPANY&quot;) or two joined on a column (&quot;sales join COMPANY on ID&quot;)</source>
        <translation>die Quelle ist eine Tabelle (&quot;COMPANY&quot;) oder zwei über eine Spalte verknüpfte (&quot;sales join COMPANY on ID&quot;)</translation>
    </message>
    <message>
        <source>each sort key is a field, for example &quot;CNAME&quot; or &quot;log.Date as MM/DD/YYYY desc&quot;</source>
        <translation>jeder Sortierschlüssel ist ein Feld, zum Beispiel &quot;CNAME&quot; oder &quot;log.Date as MM/DD/YYYY desc&quot;</translation>
    </message>
    <message>
        <source>a column is &quot;FIELD | Caption | WIDTH [| left, right or center] [| wrap]&quot;</source>
        <translation>eine Spalte lautet &quot;FIELD | Caption | WIDTH [| left, right oder center] [| wrap]&quot;</translation>
    </message>
    <message>
        <source>the width &quot;%1&quot; is not a number from 1 to 1000</source>
        <translation>die Breite &quot;%1&quot; ist keine Zahl von 1 bis 1000</translation>
    </message>
    <message>
        <source>unknown column option &quot;%1&quot; (allowed: left, right, center, wrap, nowrap)</source>
        <translation>unbekannte Spaltenoption &quot;%1&quot; (erlaubt: left, right, center, wrap, nowrap)</translation>
    </message>
</context>
<context>
    <name>ReportFormula</name>
    <message>
        <source>the field {%1.%2}</source>
        <translation>das Feld {%1.%2}</translation>
    </message>
    <message>
        <source>a quoted text</source>
        <translation>ein Text in Anführungszeichen</translation>
    </message>
    <message>
        <source>&quot;and&quot;</source>
        <translation>&quot;and&quot;</translation>
    </message>
    <message>
        <source>&quot;or&quot;</source>
        <translation>&quot;or&quot;</translation>
    </message>
    <message>
        <source>&quot;not&quot;</source>
        <translation>&quot;not&quot;</translation>
    </message>
    <message>
        <source>the end of the formula</source>
        <translation>das Ende der Formel</translation>
    </message>
    <message>
        <source>&quot;and&quot;, &quot;or&quot; or the end of the formula</source>
        <translation>&quot;and&quot;, &quot;or&quot; oder das Ende der Formel</translation>
    </message>
    <message>
        <source>&quot;=&quot; or &quot;&lt;&gt;&quot;</source>
        <translation>&quot;=&quot; oder &quot;&lt;&gt;&quot;</translation>
    </message>
    <message>
        <source>a field such as {company.cacct} or a quoted text</source>
        <translation>ein Feld wie {company.cacct} oder ein Text in Anführungszeichen</translation>
    </message>
    <message>
        <source>&quot;%1...&quot; (%2 characters)</source>
        <translation>&quot;%1...&quot; (%2 Zeichen)</translation>
    </message>
    <message>
        <source>The field that starts at position %1 has no closing &quot;}&quot;.</source>
        <translation>Dem Feld, das an Position %1 beginnt, fehlt die schließende &quot;}&quot;.</translation>
    </message>
    <message>
        <source>The field &quot;{%1}&quot; at position %2 is not written as {table.column}.</source>
        <translation>Das Feld &quot;{%1}&quot; an Position %2 ist nicht als {table.column} geschrieben.</translation>
    </message>
    <message>
        <source>The quoted text that starts at position %1 has no closing quote.</source>
        <translation>Dem Text in Anführungszeichen, der an Position %1 beginnt, fehlt das schließende Anführungszeichen.</translation>
    </message>
    <message>
        <source>Unknown word &quot;%1&quot; at position %2: a formula compares fields such as {company.cacct} with quoted texts, joined by and, or, not.</source>
        <translation>Unbekanntes Wort &quot;%1&quot; an Position %2: Eine Formel vergleicht Felder wie {company.cacct} mit Texten in Anführungszeichen, verknüpft durch and, or, not.</translation>
    </message>
    <message>
        <source>Unexpected &quot;%1&quot; at position %2.</source>
        <translation>Unerwartetes &quot;%1&quot; an Position %2.</translation>
    </message>
    <message>
        <source>Expected %1 at position %2, found %3.</source>
        <translation>Erwartet wurde %1 an Position %2, gefunden wurde %3.</translation>
    </message>
    <message>
        <source>The formula is nested more than %1 levels deep at position %2.</source>
        <translation>Die Formel ist an Position %2 tiefer als %1 Ebenen verschachtelt.</translation>
    </message>
    <message>
        <source>The comparison at position %1 compares two texts; one side must be a field such as {company.cacct}.</source>
        <translation>Der Vergleich an Position %1 vergleicht zwei Texte; eine Seite muss ein Feld wie {company.cacct} sein.</translation>
    </message>
    <message>
        <source>The report has no field {%1.%2}.</source>
        <translation>Der Bericht hat kein Feld {%1.%2}.</translation>
    </message>
    <message>
        <source>The formula is not a condition.</source>
        <translation>Die Formel ist keine Bedingung.</translation>
    </message>
    <message>
        <source>The formula has %1 characters; a formula may have at most %2.</source>
        <translation>Die Formel hat %1 Zeichen; eine Formel darf höchstens %2 haben.</translation>
    </message>
</context>
<context>
    <name>ReportLayout</name>
    <message>
        <source>This report has no records.</source>
        <translation>Dieser Bericht enthält keine Datensätze.</translation>
    </message>
    <message>
        <source>1 record</source>
        <translation>1 Datensatz</translation>
    </message>
    <message>
        <source>%1 records</source>
        <translation>%1 Datensätze</translation>
    </message>
</context>
<context>
    <name>ReportQuery</name>
    <message>
        <source>The report&apos;s rows cannot be read: %1</source>
        <translation>Die Zeilen des Berichts können nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>The database is not open.</source>
        <translation>Die Datenbank ist nicht geöffnet.</translation>
    </message>
    <message>
        <source>The database has no table %1.</source>
        <translation>Die Datenbank hat keine Tabelle %1.</translation>
    </message>
    <message>
        <source>The table %1 has no column %2.</source>
        <translation>Die Tabelle %1 hat keine Spalte %2.</translation>
    </message>
    <message>
        <source>The report file %1 cannot be read: %2</source>
        <translation>Die Berichtsdatei %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>The report file %1 is not a valid report definition: %2</source>
        <translation>Die Berichtsdatei %1 ist keine gültige Berichtsdefinition: %2</translation>
    </message>
    <message>
        <source>The selection formula %1 cannot be read. %2</source>
        <translation>Die Auswahlformel %1 kann nicht gelesen werden. %2</translation>
    </message>
    <message>
        <source>The report definition names the field %1, which %2 lacks.</source>
        <translation>Die Berichtsdefinition nennt das Feld %1, das %2 fehlt.</translation>
    </message>
    <message>
        <source>The selection formula %1 cannot be used. %2 The report&apos;s fields come from %3.</source>
        <translation>Die Auswahlformel %1 kann nicht verwendet werden. %2 Die Felder des Berichts stammen aus %3.</translation>
    </message>
    <message>
        <source>The report definition sorts by the field %1, which %2 lacks.</source>
        <translation>Die Berichtsdefinition sortiert nach dem Feld %1, das %2 fehlt.</translation>
    </message>
    <message>
        <source>The report file %1 was not found.</source>
        <translation>Die Berichtsdatei %1 wurde nicht gefunden.</translation>
    </message>
</context>
<context>
    <name>ReportRender</name>
    <message>
        <source>The PDF file %1 cannot be written: %2</source>
        <translation>Die PDF-Datei %1 kann nicht geschrieben werden: %2</translation>
    </message>
</context>
<context>
    <name>ReportWindow</name>
    <message>
        <source>Report</source>
        <translation>Bericht</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Drucken...</translation>
    </message>
    <message>
        <source>Print the report</source>
        <translation>Den Bericht drucken</translation>
    </message>
    <message>
        <source>Save P&amp;DF...</source>
        <translation>Als &amp;PDF speichern...</translation>
    </message>
    <message>
        <source>Save the report as a PDF file</source>
        <translation>Den Bericht als PDF-Datei speichern</translation>
    </message>
    <message>
        <source>&amp;Zoom:</source>
        <translation>&amp;Zoom:</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>Page %1 of %2   %3</source>
        <translation>Seite %1 von %2   %3</translation>
    </message>
    <message>
        <source>Print %1</source>
        <translation>%1 drucken</translation>
    </message>
    <message>
        <source>The report cannot be printed: the printer did not start.</source>
        <translation>Der Bericht kann nicht gedruckt werden: Der Drucker ist nicht gestartet.</translation>
    </message>
    <message>
        <source>Save PDF</source>
        <translation>PDF speichern</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>PDF-Dateien (*.pdf)</translation>
    </message>
    <message>
        <source>The report was saved as %1.</source>
        <translation>Der Bericht wurde als %1 gespeichert.</translation>
    </message>
</context>
<context>
    <name>SchemaCheck</name>
    <message>
        <source>The database %1 cannot be read: %2</source>
        <translation>Die Datenbank %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>The file %1 is not a database%2.</source>
        <translation>Die Datei %1 ist keine Datenbank%2.</translation>
    </message>
    <message>
        <source>: it is empty</source>
        <translation>: sie ist leer</translation>
    </message>
    <message>
        <source>The database %1 cannot be written: %2</source>
        <translation>Die Datenbank %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>The database %1 cannot be written: its folder %2: %3</source>
        <translation>Die Datenbank %1 kann nicht geschrieben werden: ihr Ordner %2: %3</translation>
    </message>
    <message>
        <source>The file %1 is not a database.</source>
        <translation>Die Datei %1 ist keine Datenbank.</translation>
    </message>
    <message>
        <source>The database %1 lacks table %2.</source>
        <translation>Der Datenbank %1 fehlt die Tabelle %2.</translation>
    </message>
    <message>
        <source>The database %1 lacks column %2 in %3.</source>
        <translation>Der Datenbank %1 fehlt die Spalte %2 in %3.</translation>
    </message>
</context>
<context>
    <name>ScreenDates</name>
    <message>
        <source>D</source>
        <comment>the letter of a day in MM/DD/YYYY</comment>
        <translation>T</translation>
    </message>
    <message>
        <source>M</source>
        <comment>the letter of a month in MM/DD/YYYY</comment>
        <translation>M</translation>
    </message>
    <message>
        <source>Y</source>
        <comment>the letter of a year in MM/DD/YYYY</comment>
        <translation>J</translation>
    </message>
</context>
<context>
    <name>SessionLock</name>
    <message>
        <source>The sign-in lock %1 cannot be written: its folder is not writable.</source>
        <translation>Die Anmeldesperre %1 kann nicht geschrieben werden: Ihr Ordner ist schreibgeschützt.</translation>
    </message>
    <message>
        <source>The sign-in lock %1 cannot be taken.</source>
        <translation>Die Anmeldesperre %1 kann nicht gesetzt werden.</translation>
    </message>
</context>
<context>
    <name>Sql</name>
    <message>
        <source>The database server cannot be reached: %1</source>
        <translation>Der Datenbankserver ist nicht erreichbar: %1</translation>
    </message>
    <message>
        <source>The database is not open.</source>
        <translation>Die Datenbank ist nicht geöffnet.</translation>
    </message>
    <message>
        <source>The database did not run the statement.</source>
        <translation>Die Datenbank hat die Anweisung nicht ausgeführt.</translation>
    </message>
    <message>
        <source>The connection to the database server was lost: %1</source>
        <translation>Die Verbindung zum Datenbankserver wurde unterbrochen: %1</translation>
    </message>
</context>
<context>
    <name>Trash</name>
    <message>
        <source>These rows are no longer in the trash.</source>
        <translation>Diese Zeilen sind nicht mehr im Papierkorb.</translation>
    </message>
    <message>
        <source>The ID %1 has been given to %2 meanwhile; the deleted record cannot take it back.</source>
        <translation>Die ID %1 wurde inzwischen an %2 vergeben; der gelöschte Datensatz kann sie nicht zurückerhalten.</translation>
    </message>
    <message>
        <source>The columns of the table %1 cannot be read.</source>
        <translation>Die Spalten der Tabelle %1 können nicht gelesen werden.</translation>
    </message>
</context>
<context>
    <name>UserRules</name>
    <message>
        <source>The passwords cannot be checked: %1</source>
        <translation>Die Kennwörter können nicht geprüft werden: %1</translation>
    </message>
</context>
<context>
    <name>Xlsx</name>
    <message>
        <source>the workbook cannot be made (%1)</source>
        <translation>die Arbeitsmappe kann nicht angelegt werden (%1)</translation>
    </message>
    <message>
        <source>the sheet &quot;%1&quot; cannot be added</source>
        <translation>das Tabellenblatt &quot;%1&quot; kann nicht hinzugefügt werden</translation>
    </message>
    <message>
        <source>row %1 holds in &quot;%2&quot; %3 characters; a spreadsheet&apos;s cell holds at most %4</source>
        <translation>Zeile %1 enthält in &quot;%2&quot; %3 Zeichen; eine Tabellenzelle nimmt höchstens %4 auf</translation>
    </message>
    <message>
        <source>the spreadsheet library cannot be loaded (%1)</source>
        <translation>die Tabellenbibliothek kann nicht geladen werden (%1)</translation>
    </message>
</context>
<context>
    <name>frmAbout</name>
    <message>
        <source>About Kelvo System</source>
        <translation>Über Kelvo System</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Sales records for the firm&apos;s sales team:
companies, prospects, clients and their sales.

Built by the Vantora development team.</source>
        <translation>Verkaufsdaten für das Vertriebsteam der Firma:
Unternehmen, Interessenten, Kunden und ihre Verkäufe.

Entwickelt vom Vantora-Entwicklungsteam.</translation>
    </message>
    <message>
        <source>This program is licensed to the firm that deploys it. Copying or passing it on, in whole or in part, without the firm&apos;s permission is not allowed.</source>
        <translation>Dieses Programm ist für die Firma lizenziert, die es einsetzt. Das Kopieren oder Weitergeben, ganz oder teilweise, ist ohne die Erlaubnis der Firma nicht gestattet.</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;System Info...</source>
        <translation>&amp;Systeminformationen...</translation>
    </message>
    <message>
        <source>Version %1.%2.%3</source>
        <translation>Version %1.%2.%3</translation>
    </message>
    <message>
        <source>System Information Is Unavailable At This Time</source>
        <translation>Systeminformationen sind derzeit nicht verfügbar</translation>
    </message>
</context>
<context>
    <name>frmActivities</name>
    <message>
        <source>Company Activities</source>
        <translation>Aktivitäten des Unternehmens</translation>
    </message>
    <message>
        <source>&amp;Kind:</source>
        <translation>&amp;Art:</translation>
    </message>
    <message>
        <source>&amp;Subject:</source>
        <translation>&amp;Betreff:</translation>
    </message>
    <message>
        <source>D&amp;ue:</source>
        <translation>&amp;Fällig:</translation>
    </message>
    <message>
        <source>C&amp;ontact:</source>
        <translation>K&amp;ontakt:</translation>
    </message>
    <message>
        <source>O&amp;wner:</source>
        <translation>&amp;Zuständig:</translation>
    </message>
    <message>
        <source>&amp;Notes:</source>
        <translation>&amp;Notizen:</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>&amp;Hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Done</source>
        <translation>&amp;Erledigt</translation>
    </message>
    <message>
        <source>&amp;Reschedule</source>
        <translation>&amp;Verschieben</translation>
    </message>
    <message>
        <source>E&amp;xport to CSV...</source>
        <translation>Als CSV e&amp;xportieren...</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Due</source>
        <translation>Fällig</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Art</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Betreff</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>Kontakt</translation>
    </message>
    <message>
        <source>Owner</source>
        <translation>Zuständig</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Erledigt</translation>
    </message>
    <message>
        <source>The contacts cannot be read from the database.

%1</source>
        <translation>Die Kontakte können nicht aus der Datenbank gelesen werden.

%1</translation>
    </message>
    <message>
        <source>The activities cannot be read from the database.

%1</source>
        <translation>Die Aktivitäten können nicht aus der Datenbank gelesen werden.

%1</translation>
    </message>
    <message>
        <source>Please enter the subject of the activity.</source>
        <translation>Bitte geben Sie den Betreff der Aktivität ein.</translation>
    </message>
    <message>
        <source>The activity was not added.

%1</source>
        <translation>Die Aktivität wurde nicht hinzugefügt.

%1</translation>
    </message>
    <message>
        <source>Please select an activity.</source>
        <translation>Bitte wählen Sie eine Aktivität.</translation>
    </message>
    <message>
        <source>The activity was not marked done.

%1</source>
        <translation>Die Aktivität wurde nicht als erledigt markiert.

%1</translation>
    </message>
    <message>
        <source>The activity was not rescheduled.

%1</source>
        <translation>Die Aktivität wurde nicht verschoben.

%1</translation>
    </message>
    <message>
        <source>! Overdue</source>
        <translation>! Überfällig</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Offen</translation>
    </message>
    <message>
        <source>%1 HH:MM, or %1; also the new due date of Reschedule</source>
        <translation>%1 HH:MM oder %1; auch das neue Fälligkeitsdatum für Verschieben</translation>
    </message>
    <message>
        <source>The due date is not a date. Type it as %1, or %1 HH:MM.</source>
        <translation>Das Fälligkeitsdatum ist kein Datum. Geben Sie es als %1 oder %1 HH:MM ein.</translation>
    </message>
</context>
<context>
    <name>frmAddUser</name>
    <message>
        <source>Add New User:</source>
        <translation>Neuen Benutzer anlegen:</translation>
    </message>
    <message>
        <source>&amp;User Name:</source>
        <translation>&amp;Benutzername:</translation>
    </message>
    <message>
        <source>&amp;Password:</source>
        <translation>&amp;Kennwort:</translation>
    </message>
    <message>
        <source>&amp;Confirm Password:</source>
        <translation>Kennwort bes&amp;tätigen:</translation>
    </message>
    <message>
        <source>User Level Access:</source>
        <translation>Zugriffsstufe:</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>The user levels cannot be read: %1</source>
        <translation>Die Benutzerstufen können nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>Please type a username.</source>
        <translation>Bitte geben Sie einen Benutzernamen ein.</translation>
    </message>
    <message>
        <source>The passwords you typed don&apos;t match. Please type and confirm the password again.</source>
        <translation>Die eingegebenen Kennwörter stimmen nicht überein. Bitte geben Sie das Kennwort erneut ein und bestätigen Sie es.</translation>
    </message>
    <message>
        <source>The user names cannot be checked: %1</source>
        <translation>Die Benutzernamen können nicht geprüft werden: %1</translation>
    </message>
    <message>
        <source>Username already used. Please input another username.</source>
        <translation>Der Benutzername ist bereits vergeben. Bitte geben Sie einen anderen Benutzernamen ein.</translation>
    </message>
    <message>
        <source>Password already used. Please input another password.</source>
        <translation>Das Kennwort ist bereits vergeben. Bitte geben Sie ein anderes Kennwort ein.</translation>
    </message>
    <message>
        <source>The new user cannot be added: no user level is defined.</source>
        <translation>Der neue Benutzer kann nicht angelegt werden: Es ist keine Benutzerstufe festgelegt.</translation>
    </message>
    <message>
        <source>The new user cannot be added: the password could not be encrypted.</source>
        <translation>Der neue Benutzer kann nicht angelegt werden: Das Kennwort konnte nicht verschlüsselt werden.</translation>
    </message>
    <message>
        <source>The new user cannot be added: %1</source>
        <translation>Der neue Benutzer kann nicht angelegt werden: %1</translation>
    </message>
    <message>
        <source>New user added succesfully.</source>
        <translation>Der neue Benutzer wurde erfolgreich angelegt.</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Meldung</translation>
    </message>
</context>
<context>
    <name>frmBackup</name>
    <message>
        <source>Database Backup</source>
        <translation>Datenbanksicherung</translation>
    </message>
    <message>
        <source>Please Insert Floppy disk in Drive A ..</source>
        <translation>Bitte legen Sie eine Diskette in Laufwerk A ein ..</translation>
    </message>
    <message>
        <source>&amp;Folder...</source>
        <translation>&amp;Ordner...</translation>
    </message>
    <message>
        <source>&amp;Begin</source>
        <translation>&amp;Starten</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Backup Folder or Database does not exist!</source>
        <translation>Sicherungsordner oder Datenbank ist nicht vorhanden!</translation>
    </message>
    <message>
        <source>Error Found!</source>
        <translation>Fehler aufgetreten!</translation>
    </message>
    <message>
        <source>Backup folder: %1</source>
        <translation>Sicherungsordner: %1</translation>
    </message>
    <message>
        <source>Backup Folder</source>
        <translation>Sicherungsordner</translation>
    </message>
    <message>
        <source>Filename already exists!Do you want to overwrite it?</source>
        <translation>Der Dateiname ist bereits vorhanden! Möchten Sie die Datei überschreiben?</translation>
    </message>
    <message>
        <source>File Info</source>
        <translation>Dateiinformation</translation>
    </message>
    <message>
        <source>Back-up Complete!

The database was copied to %1.</source>
        <translation>Sicherung abgeschlossen!

Die Datenbank wurde nach %1 kopiert.</translation>
    </message>
    <message>
        <source>Back-Up Info</source>
        <translation>Sicherungsinformation</translation>
    </message>
    <message>
        <source>The database cannot be opened again, so the program must close.
%1</source>
        <translation>Die Datenbank kann nicht wieder geöffnet werden; das Programm muss daher beendet werden.
%1</translation>
    </message>
</context>
<context>
    <name>frmChangePass</name>
    <message>
        <source>Change User Password:</source>
        <translation>Benutzerkennwort ändern:</translation>
    </message>
    <message>
        <source>&amp;Old Password:</source>
        <translation>&amp;Altes Kennwort:</translation>
    </message>
    <message>
        <source>&amp;New Password:</source>
        <translation>&amp;Neues Kennwort:</translation>
    </message>
    <message>
        <source>&amp;Confirm Password:</source>
        <translation>Kennwort bes&amp;tätigen:</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>User Settings</source>
        <translation>Benutzereinstellungen</translation>
    </message>
    <message>
        <source>Too many new passwords were already used. Your password can be changed again after your next login.</source>
        <translation>Es wurden bereits zu viele neue Kennwörter verwendet. Ihr Kennwort kann nach Ihrer nächsten Anmeldung wieder geändert werden.</translation>
    </message>
    <message>
        <source>User not found!</source>
        <translation>Benutzer nicht gefunden!</translation>
    </message>
    <message>
        <source>Invalid password!</source>
        <translation>Ungültiges Kennwort!</translation>
    </message>
    <message>
        <source>The new passwords you typed don&apos;t match. Please type and confirm the password again.</source>
        <translation>Die eingegebenen neuen Kennwörter stimmen nicht überein. Bitte geben Sie das Kennwort erneut ein und bestätigen Sie es.</translation>
    </message>
    <message>
        <source>New Password already used. Please input another password.</source>
        <translation>Das neue Kennwort wurde bereits verwendet. Bitte geben Sie ein anderes Kennwort ein.</translation>
    </message>
    <message>
        <source>The password cannot be changed: it could not be encrypted.</source>
        <translation>Das Kennwort kann nicht geändert werden: Es konnte nicht verschlüsselt werden.</translation>
    </message>
    <message>
        <source>The password cannot be changed: %1</source>
        <translation>Das Kennwort kann nicht geändert werden: %1</translation>
    </message>
    <message>
        <source>Password updated succesfully.</source>
        <translation>Das Kennwort wurde erfolgreich geändert.</translation>
    </message>
    <message>
        <source>Password Update</source>
        <translation>Kennwortänderung</translation>
    </message>
    <message>
        <source>Security</source>
        <translation>Sicherheit</translation>
    </message>
</context>
<context>
    <name>frmClients</name>
    <message>
        <source>Clients</source>
        <translation>Kunden</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>Ac&amp;tivities...</source>
        <translation>Ak&amp;tivitäten...</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Drucken</translation>
    </message>
    <message>
        <source>&amp;Export to CSV...</source>
        <translation>Als CSV &amp;exportieren...</translation>
    </message>
    <message>
        <source>Export to E&amp;xcel...</source>
        <translation>Nach E&amp;xcel exportieren...</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>&amp;Company Information</source>
        <translation>&amp;Firmeninformationen</translation>
    </message>
    <message>
        <source>&amp;Sales Information</source>
        <translation>&amp;Verkaufsinformationen</translation>
    </message>
    <message>
        <source>Company Clients</source>
        <translation>Kunden</translation>
    </message>
    <message>
        <source>No Record Found!</source>
        <translation>Kein Datensatz gefunden!</translation>
    </message>
</context>
<context>
    <name>frmContacts</name>
    <message>
        <source>Company Contacts</source>
        <translation>Kontakte des Unternehmens</translation>
    </message>
    <message>
        <source>&amp;Name:</source>
        <translation>&amp;Name:</translation>
    </message>
    <message>
        <source>P&amp;osition:</source>
        <translation>P&amp;osition:</translation>
    </message>
    <message>
        <source>Te&amp;lephone:</source>
        <translation>Tele&amp;fon:</translation>
    </message>
    <message>
        <source>&amp;E-Mail:</source>
        <translation>&amp;E-Mail:</translation>
    </message>
    <message>
        <source>No&amp;tes:</source>
        <translation>No&amp;tizen:</translation>
    </message>
    <message>
        <source>Ne&amp;w</source>
        <translation>Ne&amp;u</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Make &amp;Primary</source>
        <translation>Als &amp;Hauptkontakt</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>S&amp;chließen</translation>
    </message>
    <message>
        <source>Primary</source>
        <translation>Hauptkontakt</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Telephone</source>
        <translation>Telefon</translation>
    </message>
    <message>
        <source>E-Mail</source>
        <translation>E-Mail</translation>
    </message>
    <message>
        <source>The contacts cannot be read from the database.

%1</source>
        <translation>Die Kontakte können nicht aus der Datenbank gelesen werden.

%1</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>Please enter the contact&apos;s name.</source>
        <translation>Bitte geben Sie den Namen des Kontakts ein.</translation>
    </message>
    <message>
        <source>The contact was not saved.

%1</source>
        <translation>Der Kontakt wurde nicht gespeichert.

%1</translation>
    </message>
    <message>
        <source>Please select a contact.</source>
        <translation>Bitte wählen Sie einen Kontakt.</translation>
    </message>
    <message>
        <source>The primary contact was not changed.

%1</source>
        <translation>Der Hauptkontakt wurde nicht geändert.

%1</translation>
    </message>
    <message>
        <source>Delete the contact %1?</source>
        <translation>Den Kontakt %1 löschen?</translation>
    </message>
    <message>
        <source>Confirm Deletion</source>
        <translation>Löschen bestätigen</translation>
    </message>
    <message>
        <source>The contact was not deleted.

%1</source>
        <translation>Der Kontakt wurde nicht gelöscht.

%1</translation>
    </message>
</context>
<context>
    <name>frmDelUser</name>
    <message>
        <source>System Users:</source>
        <translation>Systembenutzer:</translation>
    </message>
    <message>
        <source>Users:</source>
        <translation>Benutzer:</translation>
    </message>
    <message>
        <source>User Level:</source>
        <translation>Benutzerstufe:</translation>
    </message>
    <message>
        <source>Open activities go to:</source>
        <translation>Offene Aktivitäten übernimmt:</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>The user levels cannot be read: %1</source>
        <translation>Die Benutzerstufen können nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>The list of users cannot be read: %1</source>
        <translation>Die Benutzerliste kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>At least a single user must exist. Deletion will not proceed.</source>
        <translation>Es muss mindestens ein Benutzer vorhanden sein. Das Löschen wird nicht ausgeführt.</translation>
    </message>
    <message>
        <source>Delete selected user?</source>
        <translation>Den ausgewählten Benutzer löschen?</translation>
    </message>
    <message>
        <source>User not found!</source>
        <translation>Benutzer nicht gefunden!</translation>
    </message>
    <message>
        <source>Security</source>
        <translation>Sicherheit</translation>
    </message>
    <message>
        <source>You cannot delete the Administrator!</source>
        <translation>Sie können den Administrator nicht löschen!</translation>
    </message>
    <message>
        <source>The user&apos;s activities cannot be read: %1</source>
        <translation>Die Aktivitäten des Benutzers können nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>Please choose who takes over the open activities.</source>
        <translation>Bitte wählen Sie, wer die offenen Aktivitäten übernimmt.</translation>
    </message>
    <message>
        <source>%1 has %2 open activities. Hand them over to %3?</source>
        <translation>%1 hat %2 offene Aktivitäten. An %3 übergeben?</translation>
    </message>
    <message>
        <source>The user cannot be deleted: %1</source>
        <translation>Der Benutzer kann nicht gelöscht werden: %1</translation>
    </message>
    <message>
        <source>User has been deleted succesfully.</source>
        <translation>Der Benutzer wurde erfolgreich gelöscht.</translation>
    </message>
</context>
<context>
    <name>frmDuplicates</name>
    <message>
        <source>Find Duplicates</source>
        <translation>Dubletten suchen</translation>
    </message>
    <message>
        <source>Likely &amp;duplicates, the largest groups first:</source>
        <translation>Wahrscheinliche &amp;Dubletten, die größten Gruppen zuerst:</translation>
    </message>
    <message>
        <source>Each group with the reason its companies match; Space or Enter opens a group</source>
        <translation>Jede Gruppe mit dem Grund, aus dem ihre Unternehmen übereinstimmen; Leertaste oder Eingabe öffnet eine Gruppe</translation>
    </message>
    <message>
        <source>Reason / ID</source>
        <translation>Grund / ID</translation>
    </message>
    <message>
        <source>Key / Company Name</source>
        <translation>Schlüssel / Firmenname</translation>
    </message>
    <message>
        <source>Companies</source>
        <translation>Unternehmen</translation>
    </message>
    <message>
        <source>&amp;Scan</source>
        <translation>Such&amp;lauf</translation>
    </message>
    <message>
        <source>Reads the whole database into groups of likely duplicates</source>
        <translation>Liest die ganze Datenbank in Gruppen wahrscheinlicher Dubletten ein</translation>
    </message>
    <message>
        <source>C&amp;ancel</source>
        <translation>A&amp;bbrechen</translation>
    </message>
    <message>
        <source>Stops the scan</source>
        <translation>Hält die Suche an</translation>
    </message>
    <message>
        <source>&amp;Not Duplicates</source>
        <translation>&amp;Keine Dubletten</translation>
    </message>
    <message>
        <source>Marks the chosen group as not duplicates: it is not shown again</source>
        <translation>Markiert die gewählte Gruppe als keine Dubletten: Sie wird nicht mehr angezeigt</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>Press Scan to read the database.</source>
        <translation>Klicken Sie auf „Suchlauf“, um die Datenbank zu lesen.</translation>
    </message>
    <message>
        <source>Scan progress</source>
        <translation>Fortschritt der Suche</translation>
    </message>
    <message>
        <source>Reading the companies...</source>
        <translation>Die Unternehmen werden gelesen...</translation>
    </message>
    <message>
        <source>The scan failed.</source>
        <translation>Die Suche ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>The companies cannot be read: %1</source>
        <translation>Die Unternehmen können nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>The scan was cancelled.</source>
        <translation>Die Suche wurde abgebrochen.</translation>
    </message>
    <message>
        <source>No likely duplicates were found.</source>
        <translation>Es wurden keine wahrscheinlichen Dubletten gefunden.</translation>
    </message>
    <message numerus="yes">
        <source>%n group(s) of likely duplicates.</source>
        <translation>
            <numerusform>%n Gruppe wahrscheinlicher Dubletten.</numerusform>
            <numerusform>%n Gruppen wahrscheinlicher Dubletten.</numerusform>
        </translation>
    </message>
    <message>
        <source>Please choose a group.</source>
        <translation>Bitte wählen Sie eine Gruppe.</translation>
    </message>
    <message>
        <source>The group cannot be marked: %1</source>
        <translation>Die Gruppe kann nicht markiert werden: %1</translation>
    </message>
    <message>
        <source>&amp;Merge...</source>
        <translation>&amp;Zusammenführen...</translation>
    </message>
    <message>
        <source>Merges the chosen group, or the companies chosen in it, side by side</source>
        <translation>Führt die gewählte Gruppe oder die darin gewählten Unternehmen nebeneinander zusammen</translation>
    </message>
    <message>
        <source>A merge takes two to four companies: choose them in the group (Shift or Ctrl with the arrow keys and Space, or with a click).</source>
        <translation>Eine Zusammenführung nimmt zwei bis vier Unternehmen: Wählen Sie sie in der Gruppe (Umschalt oder Strg mit den Pfeiltasten und der Leertaste, oder mit einem Klick).</translation>
    </message>
</context>
<context>
    <name>frmFirstRun</name>
    <message>
        <source>Vantora - New Database</source>
        <translation>Vantora - Neue Datenbank</translation>
    </message>
    <message>
        <source>No database was found. A new one will be created at:</source>
        <translation>Es wurde keine Datenbank gefunden. Eine neue wird angelegt unter:</translation>
    </message>
    <message>
        <source>Choose the password of the user ADMINISTRATOR (at most 8 characters).</source>
        <translation>Wählen Sie das Kennwort des Benutzers ADMINISTRATOR (höchstens 8 Zeichen).</translation>
    </message>
    <message>
        <source>&amp;Password:</source>
        <translation>&amp;Kennwort:</translation>
    </message>
    <message>
        <source>&amp;Confirm Password:</source>
        <translation>Kennwort bes&amp;tätigen:</translation>
    </message>
    <message>
        <source>C&amp;reate Database</source>
        <translation>&amp;Datenbank anlegen</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>The two passwords differ. Please type them again.</source>
        <translation>Die beiden Kennwörter unterscheiden sich. Bitte geben Sie sie erneut ein.</translation>
    </message>
</context>
<context>
    <name>frmFollowups</name>
    <message>
        <source>Follow-ups</source>
        <translation>Wiedervorlagen</translation>
    </message>
    <message>
        <source>&amp;User:</source>
        <translation>&amp;Benutzer:</translation>
    </message>
    <message>
        <source>Enter opens the company, Space marks done, T moves to tomorrow, W to next week, Ctrl+N adds one, F5 refreshes.</source>
        <translation>Eingabe öffnet das Unternehmen, Leertaste markiert als erledigt, T verschiebt auf morgen, W auf nächste Woche, Strg+N fügt eine hinzu, F5 aktualisiert.</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Öffnen</translation>
    </message>
    <message>
        <source>&amp;Done</source>
        <translation>&amp;Erledigt</translation>
    </message>
    <message>
        <source>&amp;Tomorrow</source>
        <translation>&amp;Morgen</translation>
    </message>
    <message>
        <source>Next &amp;Week</source>
        <translation>Nächste &amp;Woche</translation>
    </message>
    <message>
        <source>&amp;New...</source>
        <translation>&amp;Neu...</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Drucken</translation>
    </message>
    <message>
        <source>E&amp;xport to CSV...</source>
        <translation>Als CS&amp;V exportieren...</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>Due</source>
        <translation>Fällig</translation>
    </message>
    <message>
        <source>Company</source>
        <translation>Unternehmen</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Art</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Betreff</translation>
    </message>
    <message>
        <source>Owner</source>
        <translation>Zuständig</translation>
    </message>
    <message>
        <source>The follow-ups cannot be read from the database.

%1</source>
        <translation>Die Wiedervorlagen können nicht aus der Datenbank gelesen werden.

%1</translation>
    </message>
    <message>
        <source>Overdue</source>
        <translation>Überfällig</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Heute</translation>
    </message>
    <message>
        <source>Next 7 Days</source>
        <translation>Nächste 7 Tage</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Später</translation>
    </message>
    <message>
        <source>Please select an activity.</source>
        <translation>Bitte wählen Sie eine Aktivität.</translation>
    </message>
    <message>
        <source>The activity was not marked done.

%1</source>
        <translation>Die Aktivität wurde nicht als erledigt markiert.

%1</translation>
    </message>
    <message>
        <source>The activity was not rescheduled.

%1</source>
        <translation>Die Aktivität wurde nicht verschoben.

%1</translation>
    </message>
    <message>
        <source>Please select an activity of the company.</source>
        <translation>Bitte wählen Sie eine Aktivität des Unternehmens.</translation>
    </message>
</context>
<context>
    <name>frmHistory</name>
    <message>
        <source>History</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>&amp;Put Back Old Value</source>
        <translation>Alten Wert &amp;wiederherstellen</translation>
    </message>
    <message>
        <source>Stores the chosen line&apos;s old value in its field again</source>
        <translation>Speichert den alten Wert der gewählten Zeile wieder in ihrem Feld</translation>
    </message>
    <message>
        <source>P&amp;rint</source>
        <translation>D&amp;rucken</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>(whole record)</source>
        <translation>(ganzer Datensatz)</translation>
    </message>
    <message>
        <source>When</source>
        <translation>Wann</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Benutzer</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Quelle</translation>
    </message>
    <message>
        <source>Table</source>
        <translation>Tabelle</translation>
    </message>
    <message>
        <source>Field</source>
        <translation>Feld</translation>
    </message>
    <message>
        <source>Old Value</source>
        <translation>Alter Wert</translation>
    </message>
    <message>
        <source>New Value</source>
        <translation>Neuer Wert</translation>
    </message>
    <message>
        <source>History of %1</source>
        <translation>Verlauf von %1</translation>
    </message>
    <message>
        <source>Please choose a line of the history.</source>
        <translation>Bitte wählen Sie eine Zeile des Verlaufs.</translation>
    </message>
    <message>
        <source>This line is a whole record stored; choose the line of one field.</source>
        <translation>Diese Zeile ist ein ganzer gespeicherter Datensatz; wählen Sie die Zeile eines Feldes.</translation>
    </message>
    <message>
        <source>Put back the old value of %1, &quot;%2&quot;?</source>
        <translation>Den alten Wert von %1, &quot;%2&quot;, wiederherstellen?</translation>
    </message>
    <message>
        <source>The record is no longer stored; it may have been deleted meanwhile.</source>
        <translation>Der Datensatz ist nicht mehr gespeichert; er wurde möglicherweise inzwischen gelöscht.</translation>
    </message>
    <message>
        <source>The old value cannot be put back: %1</source>
        <translation>Der alte Wert kann nicht wiederhergestellt werden: %1</translation>
    </message>
    <message>
        <source>The old value of %1 is put back.</source>
        <translation>Der alte Wert von %1 wurde wiederhergestellt.</translation>
    </message>
    <message>
        <source>The history cannot be read from the database.

%1</source>
        <translation>Der Verlauf kann nicht aus der Datenbank gelesen werden.

%1</translation>
    </message>
</context>
<context>
    <name>frmImport</name>
    <message>
        <source>Stored company it updates</source>
        <translation>Gespeichertes Unternehmen, das sie ändert</translation>
    </message>
    <message>
        <source>&amp;Match rows to stored companies by:</source>
        <translation>Zeilen gespeicherten Unternehmen zuordnen &amp;nach:</translation>
    </message>
    <message>
        <source>None: add every row</source>
        <translation>Keine: jede Zeile hinzufügen</translation>
    </message>
    <message>
        <source>Company ID</source>
        <translation>Unternehmens-ID</translation>
    </message>
    <message>
        <source>The same company</source>
        <translation>Dasselbe Unternehmen</translation>
    </message>
    <message>
        <source>ID col&amp;umn:</source>
        <translation>ID-Sp&amp;alte:</translation>
    </message>
    <message>
        <source>A matched ro&amp;w:</source>
        <translation>Eine zugeordnete &amp;Zeile:</translation>
    </message>
    <message>
        <source>Update writes the row&apos;s mapped, non-empty fields over the stored company&apos;s; each row can be chosen apart when you press Import</source>
        <translation>Aktualisieren schreibt die zugeordneten, nicht leeren Felder der Zeile über die des gespeicherten Unternehmens; beim Importieren lässt sich jede Zeile einzeln wählen</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Überspringen</translation>
    </message>
    <message>
        <source>Add anyway</source>
        <translation>Trotzdem hinzufügen</translation>
    </message>
    <message>
        <source>%1 %2: %3</source>
        <translation>%1 %2: %3</translation>
    </message>
    <message>
        <source>no change</source>
        <translation>keine Änderung</translation>
    </message>
    <message>
        <source>%1: %2 becomes %3</source>
        <translation>%1: %2 wird zu %3</translation>
    </message>
    <message>
        <source>Rows that match stored companies</source>
        <translation>Zeilen, die gespeicherten Unternehmen entsprechen</translation>
    </message>
    <message>
        <source>%1 match a stored company; %2 would change it. Choose what each row does, then press Import.</source>
        <translation>%1 entsprechen einem gespeicherten Unternehmen; %2 würden es ändern. Wählen Sie für jede Zeile, was geschieht, und drücken Sie dann Importieren.</translation>
    </message>
    <message>
        <source>The first %1 are listed; the others do as &quot;A matched row&quot; says (%2).</source>
        <translation>Die ersten %1 sind aufgeführt; die übrigen folgen „Eine zugeordnete Zeile“ (%2).</translation>
    </message>
    <message>
        <source>Matched &amp;rows:</source>
        <translation>Zugeordnete &amp;Zeilen:</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Zeile</translation>
    </message>
    <message>
        <source>Stored company</source>
        <translation>Gespeichertes Unternehmen</translation>
    </message>
    <message>
        <source>What an update changes</source>
        <translation>Was eine Aktualisierung ändert</translation>
    </message>
    <message>
        <source>Choice</source>
        <translation>Wahl</translation>
    </message>
    <message>
        <source> (by %1)</source>
        <translation> (nach %1)</translation>
    </message>
    <message>
        <source>&amp;Update</source>
        <translation>&amp;Aktualisieren</translation>
    </message>
    <message>
        <source>&amp;Skip</source>
        <translation>Über&amp;springen</translation>
    </message>
    <message>
        <source>&amp;Add anyway</source>
        <translation>&amp;Trotzdem hinzufügen</translation>
    </message>
    <message>
        <source>Sets the selected rows&apos; choice</source>
        <translation>Setzt die Wahl der ausgewählten Zeilen</translation>
    </message>
    <message>
        <source>&amp;Import</source>
        <translation>&amp;Importieren</translation>
    </message>
    <message>
        <source>%1 updated, %2 unchanged.</source>
        <translation>%1 aktualisiert, %2 unverändert.</translation>
    </message>
    <message>
        <source>%1 skipped.</source>
        <translation>%1 übersprungen.</translation>
    </message>
    <message>
        <source>Import Companies</source>
        <translation>Unternehmen importieren</translation>
    </message>
    <message>
        <source>&amp;File:</source>
        <translation>&amp;Datei:</translation>
    </message>
    <message>
        <source>&amp;Browse...</source>
        <translation>Dur&amp;chsuchen...</translation>
    </message>
    <message>
        <source>&amp;Delimiter:</source>
        <translation>&amp;Trennzeichen:</translation>
    </message>
    <message>
        <source>Comma (,)</source>
        <translation>Komma (,)</translation>
    </message>
    <message>
        <source>Semicolon (;)</source>
        <translation>Semikolon (;)</translation>
    </message>
    <message>
        <source>Tab</source>
        <translation>Tabulator</translation>
    </message>
    <message>
        <source>Vertical bar (|)</source>
        <translation>Senkrechter Strich (|)</translation>
    </message>
    <message>
        <source>C&amp;haracter set:</source>
        <translation>&amp;Zeichensatz:</translation>
    </message>
    <message>
        <source>The character set of a file without a byte order mark; a file with one is read in the set it names</source>
        <translation>Der Zeichensatz einer Datei ohne Byte-Order-Mark; eine Datei mit einer wird im dort genannten Zeichensatz gelesen</translation>
    </message>
    <message>
        <source>Default &amp;account type:</source>
        <translation>Standard-&amp;Kontotyp:</translation>
    </message>
    <message>
        <source>Company field: the column of the file that fills it</source>
        <translation>Firmenfeld: die Spalte der Datei, die es füllt</translation>
    </message>
    <message>
        <source>&amp;Preview of the first rows, as they will be stored:</source>
        <translation>&amp;Vorschau der ersten Zeilen, wie sie gespeichert werden:</translation>
    </message>
    <message>
        <source>&amp;Rows that cannot be stored, duplicate names, values a rule changes, columns left out:</source>
        <translation>&amp;Nicht speicherbare Zeilen, doppelte Namen, durch eine Regel geänderte Werte, ausgelassene Spalten:</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>Column %1 &quot;%2&quot; matches no field; it is not imported</source>
        <translation>Spalte %1 &quot;%2&quot; passt zu keinem Feld; sie wird nicht importiert</translation>
    </message>
    <message>
        <source>Choose a CSV file whose first line names its columns.</source>
        <translation>Wählen Sie eine CSV-Datei, deren erste Zeile ihre Spalten benennt.</translation>
    </message>
    <message>
        <source>CSV files (*.csv *.txt);;All files (*)</source>
        <translation>CSV-Dateien (*.csv *.txt);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>The file cannot be read.</source>
        <translation>Die Datei kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>%1.

Choose the file&apos;s character set under &quot;Character set&quot;.</source>
        <translation>%1.

Wählen Sie den Zeichensatz der Datei unter &quot;Zeichensatz&quot;.</translation>
    </message>
    <message>
        <source> Read as %1, as its byte order mark says.</source>
        <translation> Als %1 gelesen, wie ihre Byte-Order-Mark angibt.</translation>
    </message>
    <message>
        <source>(column %1)</source>
        <translation>(Spalte %1)</translation>
    </message>
    <message>
        <source>%1 in the file.</source>
        <translation>%1 in der Datei.</translation>
    </message>
    <message>
        <source>Line %1: %2</source>
        <translation>Zeile %1: %2</translation>
    </message>
    <message>
        <source>Please choose the column that holds the company name.</source>
        <translation>Bitte wählen Sie die Spalte, die den Firmennamen enthält.</translation>
    </message>
    <message>
        <source>Checking the file...</source>
        <translation>Die Datei wird geprüft...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>The file was not imported; nothing was stored.

%1</source>
        <translation>Die Datei wurde nicht importiert; es wurde nichts gespeichert.

%1</translation>
    </message>
    <message>
        <source>The import was cancelled; nothing was stored.</source>
        <translation>Der Import wurde abgebrochen; es wurde nichts gespeichert.</translation>
    </message>
    <message>
        <source>... and %1 more %2</source>
        <translation>... und %1 weitere %2</translation>
    </message>
    <message>
        <source>columns that match no field</source>
        <translation>Spalten, die zu keinem Feld passen</translation>
    </message>
    <message>
        <source>rows that cannot be stored</source>
        <translation>nicht speicherbare Zeilen</translation>
    </message>
    <message>
        <source>Line %1: %2: %3</source>
        <translation>Zeile %1: %2: %3</translation>
    </message>
    <message>
        <source>duplicate names</source>
        <translation>doppelte Namen</translation>
    </message>
    <message>
        <source>values that a rule changes</source>
        <translation>durch eine Regel geänderte Werte</translation>
    </message>
    <message>
        <source>No row of the file can be stored; the reasons are listed.</source>
        <translation>Keine Zeile der Datei kann gespeichert werden; die Gründe sind aufgelistet.</translation>
    </message>
    <message>
        <source>%1 cannot be stored; %2 listed with %3 line and reason. Import the other %4?</source>
        <translation>%1 können nicht gespeichert werden; %2 mit %3 Zeile und Grund aufgelistet. Die übrigen %4 importieren?</translation>
    </message>
    <message>
        <source>it is</source>
        <translation>sie ist</translation>
    </message>
    <message>
        <source>they are</source>
        <translation>sie sind</translation>
    </message>
    <message>
        <source>1 row names a company that is already stored or named twice in the file; it is listed. Skip it?

Yes skips it, No imports it anyway.</source>
        <translation>1 Zeile nennt ein Unternehmen, das bereits gespeichert ist oder in der Datei doppelt vorkommt; sie ist aufgelistet. Überspringen?

Ja überspringt sie, Nein importiert sie trotzdem.</translation>
    </message>
    <message>
        <source>%1 rows name a company that is already stored or named twice in the file; they are listed. Skip them?

Yes skips them, No imports them anyway.</source>
        <translation>%1 Zeilen nennen ein Unternehmen, das bereits gespeichert ist oder in der Datei doppelt vorkommt; sie sind aufgelistet. Überspringen?

Ja überspringt sie, Nein importiert sie trotzdem.</translation>
    </message>
    <message>
        <source>1 value is blanked or changed by a rule</source>
        <translation>1 Wert wird durch eine Regel geleert oder geändert</translation>
    </message>
    <message>
        <source>%1 are blanked or changed by a rule</source>
        <translation>%1 werden durch eine Regel geleert oder geändert</translation>
    </message>
    <message>
        <source>1 column matches no field and is left out</source>
        <translation>1 Spalte passt zu keinem Feld und wird ausgelassen</translation>
    </message>
    <message>
        <source>%1 match no field and are left out</source>
        <translation>%1 passen zu keinem Feld und werden ausgelassen</translation>
    </message>
    <message>
        <source>%1; %2 listed. Import the file?</source>
        <translation>%1; %2 aufgelistet. Die Datei importieren?</translation>
    </message>
    <message>
        <source>Importing companies...</source>
        <translation>Unternehmen werden importiert...</translation>
    </message>
    <message>
        <source>%1 imported.</source>
        <translation>%1 importiert.</translation>
    </message>
    <message>
        <source> %1 skipped.</source>
        <translation> %1 übersprungen.</translation>
    </message>
    <message>
        <source> %1 could not be stored.</source>
        <translation> %1 konnten nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>row</source>
        <translation>Zeile</translation>
    </message>
    <message>
        <source>rows</source>
        <translation>Zeilen</translation>
    </message>
    <message>
        <source>value</source>
        <translation>Wert</translation>
    </message>
    <message>
        <source>values</source>
        <translation>Werte</translation>
    </message>
    <message>
        <source>column</source>
        <translation>Spalte</translation>
    </message>
    <message>
        <source>columns</source>
        <translation>Spalten</translation>
    </message>
    <message>
        <source>company</source>
        <translation>Unternehmen</translation>
    </message>
    <message>
        <source>companies</source>
        <translation>Unternehmen</translation>
    </message>
    <message>
        <source>duplicate</source>
        <translation>Duplikat</translation>
    </message>
    <message>
        <source>duplicates</source>
        <translation>Duplikate</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(keine)</translation>
    </message>
    <message>
        <source>Company E-Mail Address</source>
        <translation>E-Mail-Adresse des Unternehmens</translation>
    </message>
    <message>
        <source>Contact E-Mail Address</source>
        <translation>E-Mail-Adresse des Ansprechpartners</translation>
    </message>
    <message>
        <source>stored company</source>
        <translation>gespeichertes Unternehmen</translation>
    </message>
    <message>
        <source>stored companies</source>
        <translation>gespeicherte Unternehmen</translation>
    </message>
    <message>
        <source>A row that matches the same company as an earlier row starts as Skip, so that it does not write over the earlier row&apos;s changes.</source>
        <translation>Eine Zeile, die zum selben Unternehmen passt wie eine frühere Zeile, beginnt mit Überspringen, damit sie die Änderungen der früheren Zeile nicht überschreibt.</translation>
    </message>
    <message>
        <source>, as line %1 does</source>
        <translation>, wie Zeile %1</translation>
    </message>
</context>
<context>
    <name>frmImports</name>
    <message>
        <source>Imports</source>
        <translation>Importe</translation>
    </message>
    <message>
        <source>&amp;Undo Import</source>
        <translation>Import &amp;rückgängig machen</translation>
    </message>
    <message>
        <source>Moves the companies of the chosen import to the trash</source>
        <translation>Verschiebt die Unternehmen des gewählten Imports in den Papierkorb</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>When</source>
        <translation>Wann</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Imported</source>
        <translation>Importiert</translation>
    </message>
    <message>
        <source>Skipped</source>
        <translation>Übersprungen</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Benutzer</translation>
    </message>
    <message>
        <source>Undone</source>
        <translation>Rückgängig gemacht</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>und %1 weitere</translation>
    </message>
    <message>
        <source>Please choose an import.</source>
        <translation>Bitte wählen Sie einen Import.</translation>
    </message>
    <message>
        <source>This import was undone already.</source>
        <translation>Dieser Import wurde bereits rückgängig gemacht.</translation>
    </message>
    <message>
        <source>The import cannot be read: %1</source>
        <translation>Der Import kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>%1 of the %2 companies imported from %3 have been changed since:

%4

Take them out too?

Yes takes them out with the others, No keeps them.</source>
        <translation>%1 der %2 aus %3 importierten Unternehmen wurden seither geändert:

%4

Auch diese entfernen?

Ja entfernt sie mit den anderen, Nein behält sie.</translation>
    </message>
    <message>
        <source>Move the %1 companies imported from %2 to the trash?</source>
        <translation>Die %1 aus %2 importierten Unternehmen in den Papierkorb verschieben?</translation>
    </message>
    <message>
        <source>The import was not undone; nothing was changed: %1</source>
        <translation>Der Import wurde nicht rückgängig gemacht; es wurde nichts geändert: %1</translation>
    </message>
    <message>
        <source>%1 companies moved to the trash, %2 kept.</source>
        <translation>%1 Unternehmen in den Papierkorb verschoben, %2 behalten.</translation>
    </message>
</context>
<context>
    <name>frmLInfo</name>
    <message>
        <source>Lists of Company Information</source>
        <translation>Listen der Firmeninformationen</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Neu</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>Ac&amp;tivities...</source>
        <translation>Ak&amp;tivitäten...</translation>
    </message>
    <message>
        <source>&amp;Company Information</source>
        <translation>&amp;Firmeninformationen</translation>
    </message>
    <message>
        <source>&amp;Sales Information</source>
        <translation>&amp;Verkaufsinformationen</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Drucken</translation>
    </message>
    <message>
        <source>&amp;Export to CSV...</source>
        <translation>Als CSV &amp;exportieren...</translation>
    </message>
    <message>
        <source>Export to E&amp;xcel...</source>
        <translation>Nach E&amp;xcel exportieren...</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>&amp;Delete Company Information</source>
        <translation>Firmeninformationen &amp;löschen</translation>
    </message>
    <message>
        <source>No Record Found!</source>
        <translation>Kein Datensatz gefunden!</translation>
    </message>
    <message>
        <source>Confirm Deletion.</source>
        <translation>Löschen bestätigen.</translation>
    </message>
    <message>
        <source>The company cannot be deleted: %1</source>
        <translation>Das Unternehmen kann nicht gelöscht werden: %1</translation>
    </message>
    <message>
        <source>All Company</source>
        <translation>Alle Unternehmen</translation>
    </message>
</context>
<context>
    <name>frmLSales</name>
    <message>
        <source>Lists of Company Sales Information</source>
        <translation>Listen der Verkaufsinformationen</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Neu</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Company Information</source>
        <translation>&amp;Firmeninformationen</translation>
    </message>
    <message>
        <source>&amp;Sales Information</source>
        <translation>&amp;Verkaufsinformationen</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Drucken</translation>
    </message>
    <message>
        <source>&amp;Export to CSV...</source>
        <translation>Als CSV &amp;exportieren...</translation>
    </message>
    <message>
        <source>Export to E&amp;xcel...</source>
        <translation>Nach E&amp;xcel exportieren...</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>&amp;Delete  Sales Information</source>
        <translation>Verkaufsinformationen &amp;löschen</translation>
    </message>
    <message>
        <source>No Record Found!</source>
        <translation>Kein Datensatz gefunden!</translation>
    </message>
    <message>
        <source>Confirm Deletion</source>
        <translation>Löschen bestätigen</translation>
    </message>
    <message>
        <source>The sales record cannot be deleted: %1</source>
        <translation>Der Verkaufsdatensatz kann nicht gelöscht werden: %1</translation>
    </message>
    <message>
        <source>Company Sales Information Report</source>
        <translation>Bericht der Verkaufsinformationen</translation>
    </message>
</context>
<context>
    <name>frmLead</name>
    <message>
        <source>Company Information</source>
        <translation>Firmeninformationen</translation>
    </message>
    <message>
        <source>Company Profile:</source>
        <translation>Firmenprofil:</translation>
    </message>
    <message>
        <source>Company Name:</source>
        <translation>Firmenname:</translation>
    </message>
    <message>
        <source>Company Address:</source>
        <translation>Firmenanschrift:</translation>
    </message>
    <message>
        <source>Type of Business Unit:</source>
        <translation>Geschäftsbereich:</translation>
    </message>
    <message>
        <source>Industry:</source>
        <translation>Branche:</translation>
    </message>
    <message>
        <source>Account Information:</source>
        <translation>Kontoinformationen:</translation>
    </message>
    <message>
        <source>Account Type:</source>
        <translation>Kontotyp:</translation>
    </message>
    <message>
        <source>Contract Price:</source>
        <translation>Vertragspreis:</translation>
    </message>
    <message>
        <source>Date of Agreement:</source>
        <translation>Vertragsdatum:</translation>
    </message>
    <message>
        <source>Click to enable the date of agreement</source>
        <translation>Klicken, um das Vertragsdatum freizugeben</translation>
    </message>
    <message>
        <source>Project Duration:</source>
        <translation>Projektlaufzeit:</translation>
    </message>
    <message>
        <source>Company&apos;s Contact Information:</source>
        <translation>Kontaktdaten des Unternehmens:</translation>
    </message>
    <message>
        <source>Telephone No.:</source>
        <translation>Telefonnummer:</translation>
    </message>
    <message>
        <source>Fax No.:</source>
        <translation>Faxnummer:</translation>
    </message>
    <message>
        <source>Website:</source>
        <translation>Website:</translation>
    </message>
    <message>
        <source>E-Mail Address:</source>
        <translation>E-Mail-Adresse:</translation>
    </message>
    <message>
        <source>Contact Person Information:</source>
        <translation>Angaben zum Ansprechpartner:</translation>
    </message>
    <message>
        <source>Name of Contact Person:</source>
        <translation>Name des Ansprechpartners:</translation>
    </message>
    <message>
        <source>Company Position:</source>
        <translation>Position im Unternehmen:</translation>
    </message>
    <message>
        <source>Contact No.:</source>
        <translation>Kontaktnummer:</translation>
    </message>
    <message>
        <source>Sale&apos;s Consultant Notes:</source>
        <translation>Notizen des Vertriebsberaters:</translation>
    </message>
    <message>
        <source>H&amp;istory...</source>
        <translation>&amp;Verlauf...</translation>
    </message>
    <message>
        <source>The changes of this record, newest first</source>
        <translation>Die Änderungen dieses Datensatzes, die neuesten zuerst</translation>
    </message>
    <message>
        <source>C&amp;ontacts...</source>
        <translation>K&amp;ontakte...</translation>
    </message>
    <message>
        <source>&amp;Activities...</source>
        <translation>Ak&amp;tivitäten...</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>Company Information was not saved.

%1</source>
        <translation>Die Firmeninformationen wurden nicht gespeichert.

%1</translation>
    </message>
    <message>
        <source>Company Information Saved!</source>
        <translation>Firmeninformationen gespeichert!</translation>
    </message>
    <message>
        <source>Company Information was not updated.

%1</source>
        <translation>Die Firmeninformationen wurden nicht aktualisiert.

%1</translation>
    </message>
    <message>
        <source>Company Information Updated!</source>
        <translation>Firmeninformationen aktualisiert!</translation>
    </message>
    <message>
        <source>Save changes to this company?</source>
        <translation>Änderungen an diesem Unternehmen speichern?</translation>
    </message>
    <message>
        <source>The company cannot be read from the database.

%1</source>
        <translation>Das Unternehmen kann nicht aus der Datenbank gelesen werden.

%1</translation>
    </message>
    <message>
        <source>Record not found.</source>
        <translation>Datensatz nicht gefunden.</translation>
    </message>
    <message>
        <source>Account Type must be LEAD, PROSPECT or CLIENT.</source>
        <translation>Der Kontotyp muss LEAD, PROSPECT oder CLIENT sein.</translation>
    </message>
    <message>
        <source>Do you want to view the Company Sales Information?</source>
        <translation>Möchten Sie die Verkaufsinformationen anzeigen?</translation>
    </message>
    <message>
        <source>This company is no longer stored; it may have been deleted meanwhile.</source>
        <translation>Dieses Unternehmen ist nicht mehr gespeichert; es wurde möglicherweise inzwischen gelöscht.</translation>
    </message>
    <message>
        <source>Company E-Mail Address</source>
        <translation>E-Mail-Adresse des Unternehmens</translation>
    </message>
    <message>
        <source>Contact E-Mail Address</source>
        <translation>E-Mail-Adresse des Ansprechpartners</translation>
    </message>
</context>
<context>
    <name>frmLog</name>
    <message>
        <source>Vantora User Logs</source>
        <translation>Vantora Benutzerprotokolle</translation>
    </message>
    <message>
        <source>Date:</source>
        <translation>Datum:</translation>
    </message>
    <message>
        <source>&amp;Delete System Logs</source>
        <translation>Systemprotokolle &amp;löschen</translation>
    </message>
    <message>
        <source>&amp;Delete Selected Log</source>
        <translation>&amp;Ausgewähltes Protokoll löschen</translation>
    </message>
    <message>
        <source>&amp;Print Logs for the day</source>
        <translation>Protokolle des Tages &amp;drucken</translation>
    </message>
    <message>
        <source>&amp;Print All System Logs</source>
        <translation>Alle Systemprotokolle d&amp;rucken</translation>
    </message>
    <message>
        <source>&amp;View Deleted Logs</source>
        <translation>Gelöschte Protokolle an&amp;zeigen</translation>
    </message>
    <message>
        <source>&amp;View Log Details</source>
        <translation>Protokolld&amp;etails anzeigen</translation>
    </message>
    <message>
        <source>&amp;Close Window</source>
        <translation>Fenster &amp;schließen</translation>
    </message>
    <message>
        <source>System Logs deletion for the day denied.</source>
        <translation>Das Löschen der Systemprotokolle des Tages wurde verweigert.</translation>
    </message>
    <message>
        <source>Please click on the Log Key.</source>
        <translation>Bitte klicken Sie auf den Protokollschlüssel.</translation>
    </message>
    <message>
        <source>No record to view.</source>
        <translation>Kein Datensatz zum Anzeigen.</translation>
    </message>
    <message>
        <source>Delete selected log?</source>
        <translation>Das ausgewählte Protokoll löschen?</translation>
    </message>
    <message>
        <source>The log cannot be marked as deleted: %1</source>
        <translation>Das Protokoll kann nicht als gelöscht markiert werden: %1</translation>
    </message>
    <message>
        <source>Selected system log deleted!</source>
        <translation>Ausgewähltes Systemprotokoll gelöscht!</translation>
    </message>
    <message>
        <source>Delete system logs for the day?</source>
        <translation>Die Systemprotokolle des Tages löschen?</translation>
    </message>
    <message>
        <source>The logs of the day cannot be marked as deleted: %1</source>
        <translation>Die Protokolle des Tages können nicht als gelöscht markiert werden: %1</translation>
    </message>
    <message>
        <source>System Logs deleted!</source>
        <translation>Systemprotokolle gelöscht!</translation>
    </message>
    <message>
        <source>System Logs for the day</source>
        <translation>Systemprotokolle des Tages</translation>
    </message>
    <message>
        <source>All System Logs</source>
        <translation>Alle Systemprotokolle</translation>
    </message>
    <message>
        <source>Deleted System Logs</source>
        <translation>Gelöschte Systemprotokolle</translation>
    </message>
    <message>
        <source>LOG KEY</source>
        <translation>PROTOKOLLSCHLÜSSEL</translation>
    </message>
    <message>
        <source>DATE</source>
        <translation>DATUM</translation>
    </message>
    <message>
        <source>USERNAME</source>
        <translation>BENUTZERNAME</translation>
    </message>
    <message>
        <source>LOGIN TIME</source>
        <translation>ANMELDEZEIT</translation>
    </message>
    <message>
        <source>LOGOUT TIME</source>
        <translation>ABMELDEZEIT</translation>
    </message>
    <message>
        <source>ACCESSED FILES</source>
        <translation>AUFGERUFENE BEREICHE</translation>
    </message>
</context>
<context>
    <name>frmLogViewer</name>
    <message>
        <source>Kelvo System Log Viewer</source>
        <translation>Kelvo System Protokollanzeige</translation>
    </message>
    <message>
        <source>Username: </source>
        <translation>Benutzername: </translation>
    </message>
    <message>
        <source>Date:</source>
        <translation>Datum:</translation>
    </message>
    <message>
        <source>Login time:</source>
        <translation>Anmeldezeit:</translation>
    </message>
    <message>
        <source>Logout time:</source>
        <translation>Abmeldezeit:</translation>
    </message>
    <message>
        <source>Accessed Files:</source>
        <translation>Aufgerufene Bereiche:</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
</context>
<context>
    <name>frmMerge</name>
    <message>
        <source>Merge Companies</source>
        <translation>Unternehmen zusammenführen</translation>
    </message>
    <message>
        <source>&amp;Values to keep, one a row (the arrow keys move, Space or Enter or a click chooses):</source>
        <translation>Zu behaltende &amp;Werte, einer je Zeile (die Pfeiltasten bewegen, Leertaste, Eingabe oder ein Klick wählt):</translation>
    </message>
    <message>
        <source>Values to keep</source>
        <translation>Zu behaltende Werte</translation>
    </message>
    <message>
        <source>The chosen value of each row is marked; Space or Enter chooses the value of the current cell</source>
        <translation>Der gewählte Wert jeder Zeile ist markiert; Leertaste oder Eingabe wählt den Wert der aktuellen Zelle</translation>
    </message>
    <message>
        <source>The first company keeps its ID and takes the others&apos; sales records, contacts, activities and history; the others go to Deleted Records.</source>
        <translation>Das erste Unternehmen behält seine ID und übernimmt die Verkaufsdatensätze, Kontakte, Aktivitäten und den Verlauf der anderen; die anderen kommen in die gelöschten Datensätze.</translation>
    </message>
    <message>
        <source>&amp;Merge</source>
        <translation>&amp;Zusammenführen</translation>
    </message>
    <message>
        <source>Merges the companies into the first one with the values chosen</source>
        <translation>Führt die Unternehmen mit den gewählten Werten im ersten zusammen</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>Please choose two to four companies to merge.</source>
        <translation>Bitte wählen Sie zwei bis vier Unternehmen zum Zusammenführen.</translation>
    </message>
    <message>
        <source>Only an administrator may merge companies.</source>
        <translation>Nur ein Administrator darf Unternehmen zusammenführen.</translation>
    </message>
    <message>
        <source>The companies cannot be read: %1</source>
        <translation>Die Unternehmen können nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>%1 (kept)</source>
        <translation>%1 (bleibt)</translation>
    </message>
    <message>
        <source>Merge %1 into %2, %3? The others go to Deleted Records, from where a restore gives each back.</source>
        <translation>%1 in %2, %3 zusammenführen? Die anderen kommen in die gelöschten Datensätze, aus denen eine Wiederherstellung jedes zurückgibt.</translation>
    </message>
    <message>
        <source>The companies cannot be merged: %1</source>
        <translation>Die Unternehmen können nicht zusammengeführt werden: %1</translation>
    </message>
    <message>
        <source>The companies were merged into %1, %2.</source>
        <translation>Die Unternehmen wurden in %1, %2 zusammengeführt.</translation>
    </message>
</context>
<context>
    <name>frmProfile</name>
    <message>
        <source>Kelvo System Login..</source>
        <translation>Kelvo System Anmeldung..</translation>
    </message>
    <message>
        <source>Login..</source>
        <translation>Anmeldung..</translation>
    </message>
    <message>
        <source>System Users</source>
        <translation>Systembenutzer</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Kennwort:</translation>
    </message>
    <message>
        <source>Enter Password</source>
        <translation>Kennwort eingeben</translation>
    </message>
    <message>
        <source>&amp;Login</source>
        <translation>&amp;Anmelden</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>The list of users cannot be read: %1</source>
        <translation>Die Benutzerliste kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>User not found. Closing application...</source>
        <translation>Benutzer nicht gefunden. Das Programm wird beendet...</translation>
    </message>
    <message>
        <source>Security</source>
        <translation>Sicherheit</translation>
    </message>
    <message>
        <source>The user cannot be looked up: %1</source>
        <translation>Der Benutzer kann nicht gesucht werden: %1</translation>
    </message>
    <message>
        <source>Please select username.</source>
        <translation>Bitte wählen Sie einen Benutzernamen.</translation>
    </message>
    <message>
        <source>Invalid password.</source>
        <translation>Ungültiges Kennwort.</translation>
    </message>
    <message>
        <source>The login cannot be checked: %1</source>
        <translation>Die Anmeldung kann nicht geprüft werden: %1</translation>
    </message>
    <message>
        <source>The username is currently on use. Only one access is assigned to this username.</source>
        <translation>Der Benutzername wird gerade verwendet. Diesem Benutzernamen ist nur ein Zugang zugeordnet.</translation>
    </message>
    <message>
        <source>The login cannot be recorded: %1</source>
        <translation>Die Anmeldung kann nicht protokolliert werden: %1</translation>
    </message>
</context>
<context>
    <name>frmProspects</name>
    <message>
        <source>Prospects</source>
        <translation>Interessenten</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>Ac&amp;tivities...</source>
        <translation>Ak&amp;tivitäten...</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Drucken</translation>
    </message>
    <message>
        <source>&amp;Export to CSV...</source>
        <translation>Als CSV &amp;exportieren...</translation>
    </message>
    <message>
        <source>Export to E&amp;xcel...</source>
        <translation>Nach E&amp;xcel exportieren...</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>&amp;Company Information</source>
        <translation>&amp;Firmeninformationen</translation>
    </message>
    <message>
        <source>&amp;Delete Company Information</source>
        <translation>Firmeninformationen &amp;löschen</translation>
    </message>
    <message>
        <source>No Record To Delete!</source>
        <translation>Kein Datensatz zum Löschen!</translation>
    </message>
    <message>
        <source>Confirm Deletion.</source>
        <translation>Löschen bestätigen.</translation>
    </message>
    <message>
        <source>The company cannot be deleted: %1</source>
        <translation>Das Unternehmen kann nicht gelöscht werden: %1</translation>
    </message>
    <message>
        <source>Company Prospects</source>
        <translation>Interessenten</translation>
    </message>
</context>
<context>
    <name>frmRenewals</name>
    <message>
        <source>Contract Renewals</source>
        <translation>Vertragsverlängerungen</translation>
    </message>
    <message>
        <source>Enter opens the client, Ctrl+N adds a follow-up activity for it.</source>
        <translation>Eingabe öffnet den Kunden, Strg+N fügt eine Wiedervorlage für ihn hinzu.</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Öffnen</translation>
    </message>
    <message>
        <source>Add &amp;Follow-up</source>
        <translation>&amp;Wiedervorlage hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>Company Name</source>
        <translation>Firmenname</translation>
    </message>
    <message>
        <source>Date of Agreement</source>
        <translation>Vertragsdatum</translation>
    </message>
    <message>
        <source>Project Duration</source>
        <translation>Projektlaufzeit</translation>
    </message>
    <message>
        <source>Ends</source>
        <translation>Endet</translation>
    </message>
    <message>
        <source>Ending within %1 days</source>
        <translation>Endet innerhalb von %1 Tagen</translation>
    </message>
    <message>
        <source>End not known</source>
        <translation>Ende nicht bekannt</translation>
    </message>
    <message>
        <source>The clients cannot be read from the database.

%1</source>
        <translation>Die Kunden können nicht aus der Datenbank gelesen werden.

%1</translation>
    </message>
    <message>
        <source>Ending within %1 days (%2)</source>
        <translation>Endet innerhalb von %1 Tagen (%2)</translation>
    </message>
    <message>
        <source>End not known (%1)</source>
        <translation>Ende nicht bekannt (%1)</translation>
    </message>
    <message>
        <source>Please select a client.</source>
        <translation>Bitte wählen Sie einen Kunden.</translation>
    </message>
    <message>
        <source>The follow-up was not added.

%1</source>
        <translation>Die Wiedervorlage wurde nicht hinzugefügt.

%1</translation>
    </message>
    <message>
        <source>Follow-up added for %1, due today.</source>
        <translation>Wiedervorlage für %1 hinzugefügt, heute fällig.</translation>
    </message>
</context>
<context>
    <name>frmSBusiness</name>
    <message>
        <source>Search Company by Type of Business Units</source>
        <translation>Unternehmen nach Geschäftsbereich suchen</translation>
    </message>
    <message>
        <source>Type of Business Unit:</source>
        <translation>Geschäftsbereich:</translation>
    </message>
    <message>
        <source>&amp;View Details</source>
        <translation>&amp;Details anzeigen</translation>
    </message>
    <message>
        <source>All Types of Business Unit</source>
        <translation>Alle Geschäftsbereiche</translation>
    </message>
    <message>
        <source>Company Name</source>
        <translation>Firmenname</translation>
    </message>
    <message>
        <source>Account Category</source>
        <translation>Kontokategorie</translation>
    </message>
    <message>
        <source>The companies of this business unit cannot be listed.

%1</source>
        <translation>Die Unternehmen dieses Geschäftsbereichs können nicht aufgelistet werden.

%1</translation>
    </message>
</context>
<context>
    <name>frmSCompany</name>
    <message>
        <source>Lists Of Company Names</source>
        <translation>Liste der Firmennamen</translation>
    </message>
    <message>
        <source>Name of Company:</source>
        <translation>Name des Unternehmens:</translation>
    </message>
    <message>
        <source>Enter Company Name Here!</source>
        <translation>Firmennamen hier eingeben!</translation>
    </message>
    <message>
        <source>&amp;View Details</source>
        <translation>&amp;Details anzeigen</translation>
    </message>
    <message>
        <source>Company Name</source>
        <translation>Firmenname</translation>
    </message>
    <message>
        <source>Account Category</source>
        <translation>Kontokategorie</translation>
    </message>
</context>
<context>
    <name>frmSContact</name>
    <message>
        <source>Search by Contact Person</source>
        <translation>Nach Ansprechpartner suchen</translation>
    </message>
    <message>
        <source>&amp;View Details</source>
        <translation>&amp;Details anzeigen</translation>
    </message>
    <message>
        <source>Company Name</source>
        <translation>Firmenname</translation>
    </message>
    <message>
        <source>Contact Person</source>
        <translation>Ansprechpartner</translation>
    </message>
    <message>
        <source>Contact No.</source>
        <translation>Kontaktnummer</translation>
    </message>
    <message>
        <source>Account Category</source>
        <translation>Kontokategorie</translation>
    </message>
    <message>
        <source>Company or Contact Person:</source>
        <translation>Unternehmen oder Ansprechpartner:</translation>
    </message>
    <message>
        <source>Enter a Company Name or a Contact Person&apos;s Name Here!</source>
        <translation>Geben Sie hier einen Unternehmensnamen oder den Namen eines Ansprechpartners ein!</translation>
    </message>
</context>
<context>
    <name>frmSale</name>
    <message>
        <source>Company Sales Information</source>
        <translation>Verkaufsinformationen</translation>
    </message>
    <message>
        <source>Company Name:</source>
        <translation>Firmenname:</translation>
    </message>
    <message>
        <source>Company Address:</source>
        <translation>Firmenanschrift:</translation>
    </message>
    <message>
        <source>Type of Business Unit:</source>
        <translation>Geschäftsbereich:</translation>
    </message>
    <message>
        <source>Name of Contact Person:</source>
        <translation>Name des Ansprechpartners:</translation>
    </message>
    <message>
        <source>Company Position:</source>
        <translation>Position im Unternehmen:</translation>
    </message>
    <message>
        <source>Type of Service:</source>
        <translation>Art der Dienstleistung:</translation>
    </message>
    <message>
        <source>Date:</source>
        <translation>Datum:</translation>
    </message>
    <message>
        <source>Click to enable the date</source>
        <translation>Klicken, um das Datum freizugeben</translation>
    </message>
    <message>
        <source>Contract Price:</source>
        <translation>Vertragspreis:</translation>
    </message>
    <message>
        <source>Sales Consultant:</source>
        <translation>Vertriebsberater:</translation>
    </message>
    <message>
        <source>H&amp;istory...</source>
        <translation>&amp;Verlauf...</translation>
    </message>
    <message>
        <source>The changes of this record, newest first</source>
        <translation>Die Änderungen dieses Datensatzes, die neuesten zuerst</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>New Company Sales Information was not saved.

%1</source>
        <translation>Die neuen Verkaufsinformationen wurden nicht gespeichert.

%1</translation>
    </message>
    <message>
        <source>New Company Sales Information Saved!</source>
        <translation>Neue Verkaufsinformationen gespeichert!</translation>
    </message>
    <message>
        <source>Company Sales Information was not updated.

%1</source>
        <translation>Die Verkaufsinformationen wurden nicht aktualisiert.

%1</translation>
    </message>
    <message>
        <source>Company Sales Information Updated!</source>
        <translation>Verkaufsinformationen aktualisiert!</translation>
    </message>
    <message>
        <source>Save changes to this sales record?</source>
        <translation>Änderungen an diesem Verkaufsdatensatz speichern?</translation>
    </message>
    <message>
        <source>Record not found.</source>
        <translation>Datensatz nicht gefunden.</translation>
    </message>
    <message>
        <source>Record not found!</source>
        <translation>Datensatz nicht gefunden!</translation>
    </message>
    <message>
        <source>The sales record cannot be read from the database.

%1</source>
        <translation>Der Verkaufsdatensatz kann nicht aus der Datenbank gelesen werden.

%1</translation>
    </message>
    <message>
        <source>The sales record of this company is no longer stored; it may have been deleted meanwhile.</source>
        <translation>Der Verkaufsdatensatz dieses Unternehmens ist nicht mehr gespeichert; er wurde möglicherweise inzwischen gelöscht.</translation>
    </message>
    <message>
        <source>The company of this sales record is no longer stored; it may have been deleted meanwhile.</source>
        <translation>Das Unternehmen dieses Verkaufsdatensatzes ist nicht mehr gespeichert; es wurde möglicherweise inzwischen gelöscht.</translation>
    </message>
</context>
<context>
    <name>frmTrash</name>
    <message>
        <source>Deleted Records</source>
        <translation>Gelöschte Datensätze</translation>
    </message>
    <message>
        <source>Company &amp;name:</source>
        <translation>Firmen&amp;name:</translation>
    </message>
    <message>
        <source>Shows the deleted records whose company name contains this text</source>
        <translation>Zeigt die gelöschten Datensätze, deren Firmenname diesen Text enthält</translation>
    </message>
    <message>
        <source>&amp;Kind:</source>
        <translation>&amp;Art:</translation>
    </message>
    <message>
        <source>Deleted &amp;by:</source>
        <translation>Gelöscht &amp;von:</translation>
    </message>
    <message>
        <source>&amp;Restore</source>
        <translation>&amp;Wiederherstellen</translation>
    </message>
    <message>
        <source>&amp;Delete for Good</source>
        <translation>&amp;Endgültig löschen</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Companies</source>
        <translation>Unternehmen</translation>
    </message>
    <message>
        <source>Sales records</source>
        <translation>Verkaufsdatensätze</translation>
    </message>
    <message>
        <source>Deleted</source>
        <translation>Gelöscht</translation>
    </message>
    <message>
        <source>By</source>
        <translation>Von</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Art</translation>
    </message>
    <message>
        <source>Company Name</source>
        <translation>Firmenname</translation>
    </message>
    <message>
        <source>Please choose a deleted record.</source>
        <translation>Bitte wählen Sie einen gelöschten Datensatz.</translation>
    </message>
    <message>
        <source>%1 cannot be restored: %2</source>
        <translation>%1 kann nicht wiederhergestellt werden: %2</translation>
    </message>
    <message>
        <source>%1 is restored.</source>
        <translation>%1 wurde wiederhergestellt.</translation>
    </message>
    <message>
        <source>Delete %1 for good? It cannot be restored afterwards.</source>
        <translation>%1 endgültig löschen? Der Datensatz kann danach nicht wiederhergestellt werden.</translation>
    </message>
    <message>
        <source>The deleted record cannot be removed: %1</source>
        <translation>Der gelöschte Datensatz kann nicht entfernt werden: %1</translation>
    </message>
</context>
<context>
    <name>mdiMain</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Neu</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Search</source>
        <translation>Su&amp;chen</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>&amp;Extras</translation>
    </message>
    <message>
        <source>&amp;User Management</source>
        <translation>Ben&amp;utzerverwaltung</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Lead</source>
        <translation>&amp;Lead</translation>
    </message>
    <message>
        <source>&amp;Sales</source>
        <translation>&amp;Verkauf</translation>
    </message>
    <message>
        <source>Log Off User..</source>
        <translation>Benutzer abmelden..</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Undo Last Save</source>
        <translation>Letzte Speicherung &amp;rückgängig machen</translation>
    </message>
    <message>
        <source>By &amp;Company Name</source>
        <translation>Nach &amp;Firmenname</translation>
    </message>
    <message>
        <source>By Contact &amp;Person</source>
        <translation>Nach &amp;Ansprechpartner</translation>
    </message>
    <message>
        <source>By Type of &amp;Business Unit</source>
        <translation>Nach &amp;Geschäftsbereich</translation>
    </message>
    <message>
        <source>&amp;Prospects</source>
        <translation>&amp;Interessenten</translation>
    </message>
    <message>
        <source>&amp;Clients</source>
        <translation>&amp;Kunden</translation>
    </message>
    <message>
        <source>&amp;Lists of Company Information</source>
        <translation>&amp;Listen der Firmeninformationen</translation>
    </message>
    <message>
        <source>&amp;Lists of Company Sales Information</source>
        <translation>Listen der &amp;Verkaufsinformationen</translation>
    </message>
    <message>
        <source>&amp;Follow-ups</source>
        <translation>&amp;Wiedervorlagen</translation>
    </message>
    <message>
        <source>Contract &amp;Renewals</source>
        <translation>Ve&amp;rtragsverlängerungen</translation>
    </message>
    <message>
        <source>View &amp;System Logs</source>
        <translation>&amp;Systemprotokolle anzeigen</translation>
    </message>
    <message>
        <source>&amp;Backup Database</source>
        <translation>&amp;Datenbank sichern</translation>
    </message>
    <message>
        <source>&amp;Deleted Records</source>
        <translation>&amp;Gelöschte Datensätze</translation>
    </message>
    <message>
        <source>Find D&amp;uplicates</source>
        <translation>D&amp;ubletten suchen</translation>
    </message>
    <message>
        <source>Im&amp;ports</source>
        <translation>Im&amp;porte</translation>
    </message>
    <message>
        <source>&amp;Import Companies...</source>
        <translation>Unternehmen &amp;importieren...</translation>
    </message>
    <message>
        <source>&amp;Add New User</source>
        <translation>Neuen Benutzer &amp;anlegen</translation>
    </message>
    <message>
        <source>&amp;Change Password</source>
        <translation>Kennwort &amp;ändern</translation>
    </message>
    <message>
        <source>&amp;Delete User</source>
        <translation>Benutzer &amp;löschen</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;Über</translation>
    </message>
    <message>
        <source>Vantora - Encoder</source>
        <translation>Vantora - Erfasser</translation>
    </message>
    <message>
        <source>Vantora - Administrator</source>
        <translation>Vantora - Administrator</translation>
    </message>
    <message>
        <source>Are you sure you want to log off?</source>
        <translation>Möchten Sie sich wirklich abmelden?</translation>
    </message>
    <message>
        <source>Are you sure you want to close the program?</source>
        <translation>Möchten Sie das Programm wirklich beenden?</translation>
    </message>
</context>
</TS>
